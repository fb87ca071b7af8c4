#include "constructors/url_field.h"

#include <QLineEdit>

#include "core/main_module.h"
#include "tag_dialogs/url_tag.h"

namespace url_field {

void fetch_copy_always(QWidget* owner, QLineEdit* field) {
    url_tag::show(owner);
    // A builder closed by its close box leaves url_done as it was; that closing counts as
    // Cancel, which a copy-always caller answers the same way.
    main_module::url_done = 0;
    field->setText(main_module::url_result);
    main_module::url_result.clear();
}

}  // namespace url_field
