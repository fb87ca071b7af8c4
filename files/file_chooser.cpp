#include "files/file_chooser.h"

namespace file_chooser {

void show(kind which, QWidget* owner, ok_action on_ok, cancel_action on_cancel) {
    (void)which;
    (void)owner;
    (void)on_ok;
    (void)on_cancel;
}

}  // namespace file_chooser
