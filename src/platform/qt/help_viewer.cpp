#include "platform/qt/help_viewer.h"

#include <QHBoxLayout>
#include <QRegularExpression>
#include <QSplitter>

#include "platform/qt/painter_dc.h"

namespace kvr::qtui {

namespace {

// Plain text to HTML: blank lines separate paragraphs, single line breaks are kept.
QString ToHtml(const ui::HelpTopic& topic) {
  QString html = "<h2>" + ToQString(topic.title).toHtmlEscaped() + "</h2>";
  const QStringList paragraphs = ToQString(topic.body).split(QRegularExpression("\\n\\s*\\n"));
  for (const QString& para : paragraphs) {
    if (para.trimmed().isEmpty()) continue;
    html += "<p>" + para.trimmed().toHtmlEscaped().replace('\n', "<br>") + "</p>";
  }
  return html;
}

const ui::HelpTopic& UsingHelpTopic() {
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
  splitter->setStretchFactor(1, 3);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(splitter);
  browser_->setOpenLinks(false);
  resize(760, 520);
  connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (reloading_ || row < 0) return;
    const auto& topics = ui::HelpTopics();
    if (row < static_cast<int>(topics.size())) Display(topics[static_cast<size_t>(row)]);
  });
}

void HelpViewer::SetFile(const QString& file) {
  setWindowTitle(file.isEmpty() ? QString("Help") : "Help - " + file.section('/', -1));
}

void HelpViewer::Reload() {
  reloading_ = true;
  list_->clear();
  for (const auto& t : ui::HelpTopics()) list_->addItem(ToQString(t.title));
  reloading_ = false;
}

void HelpViewer::Display(const ui::HelpTopic& topic) {
  browser_->setHtml(ToHtml(topic));
}

bool HelpViewer::ShowTopic(int id) {
  const auto& topics = ui::HelpTopics();
  for (size_t i = 0; i < topics.size(); ++i) {
    if (topics[i].id != id) continue;
    Reload();
    reloading_ = true;
    list_->setCurrentRow(static_cast<int>(i));
    reloading_ = false;
    Display(topics[i]);
    return true;
  }
  return false;
}

void HelpViewer::ShowContents() {
  if (ShowTopic(0)) return;
  Reload();
  if (!ui::HelpTopics().empty()) {
    list_->setCurrentRow(0);  // shows it
  } else {
    browser_->setHtml("<h2>Help</h2><p>No help topics are installed.</p>");
  }
}

void HelpViewer::ShowUsingHelp() {
  Reload();
  Display(UsingHelpTopic());
}

}  // namespace kvr::qtui
