#include "tag_dialogs/url_tag.h"

namespace url_tag {

void show(QWidget* owner) { (void)owner; }

}  // namespace url_tag
