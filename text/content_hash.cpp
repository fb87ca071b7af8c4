/*
 * Feeds plain bytes, or a rope piece by piece without joining it, into one running SHA-1 and
 * reduces the digest to a 64-bit number.
 */
#include "text/content_hash.h"

#include <QByteArray>
#include <cstring>

namespace content_hash {

void hasher::add(const text_rope& text) {
    text.for_each_piece(0, text.size(),
                        [this](const char* data, qsizetype size) { add(data, size); });
}

quint64 hasher::value() const {
    const QByteArrayView digest = hash_.resultView();
    quint64 value = 0;
    // Copies 8 of the 20 digest bytes in the machine's own byte order, so the number depends on
    // it.
    std::memcpy(&value, digest.data(), sizeof value);
    return value;
}

quint64 of(QByteArrayView bytes) {
    hasher hash;
    hash.add(bytes);
    return hash.value();
}

quint64 of(const text_rope& text) {
    hasher hash;
    hash.add(text);
    return hash.value();
}

}  // namespace content_hash
