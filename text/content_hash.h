#pragma once

// The one hash that tells versions of a text apart: SHA-1 over its bytes, its first 64 bits.
// The bytes may come in any pieces (a rope's, a file's chunks): the value is that of the whole,
// wherever the pieces split. About 1 GB/s; it guards against no one.

#include <QByteArray>
#include <QByteArrayView>
#include <QCryptographicHash>
#include <QtGlobal>

#include "text/text_rope.h"

namespace content_hash {

class hasher {
  public:
    void add(QByteArrayView bytes) { hash_.addData(bytes); }
    void add(const char* data, qsizetype size) { add(QByteArrayView(data, size)); }
    void add(const text_rope& text);
    quint64 value() const;

  private:
    QCryptographicHash hash_{QCryptographicHash::Sha1};
};

quint64 of(QByteArrayView bytes);
inline quint64 of(const QByteArray& bytes) {
    return of(QByteArrayView(bytes));
}
quint64 of(const text_rope& text);

}  // namespace content_hash
