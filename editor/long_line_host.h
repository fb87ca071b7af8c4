#pragma once

#include <QByteArray>
#include <QPoint>
#include <vector>

#include "html/tag_structure.h"
#include "text/page_format.h"

class QEvent;

// What the long-line view asks of the editor that holds it (the page editor).
class long_line_host {
  public:
    // The tag ranges marked now, framed as the widget's view frames them.
    virtual std::vector<tag_structure::range> tag_marks() const = 0;
    virtual QByteArray selected_bytes() const = 0;
    virtual page_format::encoding encoding() const = 0;
    // The rope-and-widget self-check after an input event the view handled.
    virtual void check_after_event(const QEvent* event) const = 0;
    virtual void show_context_menu(QPoint global) = 0;

  protected:
    ~long_line_host() = default;
};
