#pragma once

// url_tag, the URL builder. Shown from a "<<" button of another dialog; it hands its result
// back through main_module: url_result, url_done and url_cancelled.

class QWidget;

namespace url_tag {

// Shows the builder modally over owner (built afresh every time).
void show(QWidget* owner);

}  // namespace url_tag
