#pragma once

// The "<<" buttons of the constructors: fetch an address from the URL builder into a field.

class QLineEdit;
class QWidget;

namespace url_field {

// Shows the URL builder over owner and, once it has closed, copies what it handed back into
// field whatever the closing (the builder's result after OK, the empty text after Cancel or
// the close box unless an earlier result is still pending), then takes the result.
void fetch_copy_always(QWidget* owner, QLineEdit* field);

}  // namespace url_field
