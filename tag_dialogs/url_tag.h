#pragma once

// url_tag, the URL builder. Shown from a "<<" button of another dialog, to which it returns
// the URL built. However it closes, the caller goes on: a close-box closing counts as Cancel.

#include <QString>
#include <optional>

class QLineEdit;
class QWidget;

namespace url_tag {

// Shows the builder modally over owner (built afresh every time): the URL of its boxes after
// OK, nothing after Cancel or the close box.
std::optional<QString> show(QWidget* owner);

// How a "<<" button takes the builder's result: a cancel-aware caller keeps its field after
// Cancel; a copy-always caller copies the (empty) result and so empties its field.
enum class caller { cancel_aware, copy_always };

// The whole handshake of a "<<" button: shows the builder over owner, then puts the URL into
// field; after Cancel a cancel-aware caller keeps its field and a copy-always caller empties it.
void fetch_into(QLineEdit* field, QWidget* owner, caller kind);

// The URL of the builder's boxes: scheme, domain, ":" port, "/" file (no "/" without a
// domain), "#" target; empty parts drop out, nothing is trimmed or escaped.
QString assemble_url(const QString& scheme, const QString& domain, const QString& port,
                     const QString& file, const QString& target);

// A local path in the form that follows "file:///": the path without its leading "/", with
// the characters that would end or change the path part of a URL percent-encoded ("%", "#",
// "?", '"' and blanks), so that "my file#1.htm" stays one file and no fragment.
QString path_to_url(const QString& path);

}  // namespace url_tag
