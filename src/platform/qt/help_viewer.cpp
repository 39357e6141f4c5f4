/*
 * Shows help topics in a window with a topic list on the left and the chosen topic, rendered from
 * plain text to HTML, on the right. The topics come from ui::HelpTopics(). Reload refills the list
 * from them, Select moves the current row, and Display renders one topic. While reloading_ is set,
 * the row-change handler does nothing, so refilling or selecting never displays a page by itself.
 * ShowTopic, ShowContents and ShowUsingHelp each reload the list, then select and display a page.
 * The built-in "using help" page is appended as an extra last row, and the handler maps any row
 * past the topics to it.
 */
#include "platform/qt/help_viewer.h"

#include <QHBoxLayout>
#include <QMainWindow>
#include <QRegularExpression>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <algorithm>

#include "platform/qt/painter_dc.h"

namespace kvr::qtui {

namespace {

// Plain text to HTML: blank lines separate paragraphs, single line breaks are kept.
QString ToHtml(const ui::HelpTopic& topic) {
  QString html = "<h2>" + ToQString(topic.title).toHtmlEscaped() + "</h2>";
  // Paragraphs are split on a blank line that may hold spaces, so "a\nb\n \nc" gives "a\nb" and
  // "c".
  const QStringList paragraphs = ToQString(topic.body).split(QRegularExpression("\\n\\s*\\n"));
  for (const QString& para : paragraphs) {
    // Whitespace-only pieces, such as those left by leading or trailing blank lines, produce no
    // empty paragraph.
    if (para.trimmed().isEmpty()) continue;
    // Escaping comes before the newline replacement, so the inserted <br> tags are not escaped
    // themselves.
    html += "<p>" + para.trimmed().toHtmlEscaped().replace('\n', "<br>") + "</p>";
  }
  return html;
}

const ui::HelpTopic& UsingHelpTopic() {
  // Built once as a function-local static, so the reference returned stays valid for every caller.
  static const ui::HelpTopic topic{
      -1, "Using help",
      "The list on the left holds every help topic. Click a topic to read it.\n\n"
      "Help on a command: press Shift+F1, then choose the command from the menu or the toolbar. "
      "The topic for that command opens instead of the command.\n\n"
      "F1 opens the contents. Close this window when you are done; it does not stop your work."};
  return topic;
}

}  // namespace

HelpViewer::HelpViewer() : list_(new QListWidget), browser_(new QTextBrowser) {
  setWindowTitle("Help");
  setObjectName("helpViewer");
  auto* splitter = new QSplitter(this);
  splitter->addWidget(list_);
  splitter->addWidget(browser_);
  // The browser (index 1) takes three times the list's share of any extra width.
  splitter->setStretchFactor(1, 3);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(splitter);
  // Clicking a link does not navigate the browser away from the rendered topic.
  browser_->setOpenLinks(false);
  resize(760, 520);
  connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
    // Row -1 arrives when the list is cleared. Changes made by Reload or Select are ignored
    // because the caller displays the page itself.
    if (reloading_ || row < 0) return;
    const auto& topics = ui::HelpTopics();
    // Rows past the installed topics can only be the appended using-help row.
    if (row < static_cast<int>(topics.size()))
      Display(topics[static_cast<size_t>(row)]);
    else
      Display(UsingHelpTopic());  // the viewer's own page, listed last when shown
  });
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  // Escape closes the viewer only while the focus is in the viewer or one of its children.
  escape->setContext(Qt::WidgetWithChildrenShortcut);
  connect(escape, &QShortcut::activated, this, &QWidget::close);
}

void HelpViewer::PlaceBeside(QWidget* owner) {
  // The owner's top-level window is what the viewer is placed against.
  QWidget* main = owner ? owner->window() : nullptr;
  QScreen* screen = main ? main->screen() : this->screen();
  if (!screen) return;
  const QRect avail = screen->availableGeometry();
  // The viewer is shrunk to the available area, so it never exceeds the screen.
  const QSize size(std::min(width(), avail.width()), std::min(height(), avail.height()));
  // With no visible owner, the viewer goes to the right edge with a 16-pixel margin, centred
  // vertically.
  if (!main || !main->isVisible()) {
    move(avail.right() - size.width() - 16, avail.top() + (avail.height() - size.height()) / 2);
    return;
  }
  const QRect outer = main->frameGeometry();
  QPoint at;
  // The first choice is 8 pixels right of the owner's frame, top-aligned with it. The second
  // choice is the same gap on the left.
  if (outer.right() + 8 + size.width() <= avail.right()) {
    at = {outer.right() + 8, outer.top()};
  } else if (outer.left() - 8 - size.width() >= avail.left()) {
    at = {outer.left() - 8 - size.width(), outer.top()};
  } else {
    // No room beside it (a maximised window): over its right side, below its menus and toolbar.
    int top = outer.top() + 60;
    // For a main window, the top of the central widget marks the bottom of its menus and toolbars.
    if (auto* frame = qobject_cast<QMainWindow*>(main); frame && frame->centralWidget())
      top = frame->centralWidget()->mapToGlobal(QPoint(0, 0)).y() + 8;
    at = {avail.right() - size.width() - 16, top};
  }
  // The clamp keeps the bottom edge on screen. std::max keeps the upper bound at or above the
  // lower one, which std::clamp requires, when the viewer is as tall as the screen.
  at.setY(std::clamp(at.y(), avail.top(), std::max(avail.top(), avail.bottom() - size.height())));
  resize(size);
  move(at);
}

void HelpViewer::SetFile(const QString& file) {
  // Only the last path component is shown, so "docs/app.hlp" gives the title "Help - app.hlp".
  setWindowTitle(file.isEmpty() ? QString("Help") : "Help - " + file.section('/', -1));
}

void HelpViewer::Reload() {
  reloading_ = true;
  // clear() fires currentRowChanged(-1), which the reloading_ flag suppresses.
  list_->clear();
  for (const auto& t : ui::HelpTopics()) list_->addItem(ToQString(t.title));
  reloading_ = false;
}

void HelpViewer::Display(const ui::HelpTopic& topic) {
  browser_->setHtml(ToHtml(topic));
}

// The list's current row follows what is shown: a list with no current row would pick its first
// topic by itself once it gets the focus, replacing the page just opened.
void HelpViewer::Select(int row) {
  reloading_ = true;
  list_->setCurrentRow(row);
  reloading_ = false;
}

bool HelpViewer::ShowTopic(int id) {
  const auto& topics = ui::HelpTopics();
  for (size_t i = 0; i < topics.size(); ++i) {
    // A linear search; the first topic with a matching id is shown.
    if (topics[i].id != id) continue;
    // The list is reloaded first, so it matches the current topics and drops any appended
    // using-help row.
    Reload();
    Select(static_cast<int>(i));
    Display(topics[i]);
    return true;
  }
  return false;
}

void HelpViewer::ShowContents() {
  // A topic with id 0 is the contents page. Without one, the first topic is shown.
  if (ShowTopic(0)) return;
  Reload();
  if (!ui::HelpTopics().empty()) {
    // reloading_ is clear here, so the row handler displays row 0.
    list_->setCurrentRow(0);  // shows it
  } else {
    browser_->setHtml("<h2>Help</h2><p>No help topics are installed.</p>");
  }
}

void HelpViewer::ShowUsingHelp(int id) {
  // An id of 0 is treated as having no help-on-help topic.
  if (id != 0 && ShowTopic(id)) return;
  Reload();
  // The extra row comes after every topic, which is how the row handler recognises it.
  list_->addItem(ToQString(UsingHelpTopic().title));
  Select(list_->count() - 1);
  Display(UsingHelpTopic());
}

}  // namespace kvr::qtui
