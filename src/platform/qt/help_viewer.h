// The help viewer: a window with the list of topics and the text of the chosen one.
#pragma once

#include <QListWidget>
#include <QTextBrowser>
#include <QWidget>

#include "platform/ui/services.h"

namespace kvr::qtui {

class HelpViewer : public QWidget {
  Q_OBJECT

 public:
  HelpViewer();
  // Reloads the topics (ui::HelpTopics) and shows one; false when there is no such topic.
  bool ShowTopic(int id);
  // The contents: topic 0 when there is one, else the first topic and the list.
  void ShowContents();
  // The topic `id` on using help when there is one, else a short page of the viewer's own.
  void ShowUsingHelp(int id);
  // Places the viewer beside `owner`'s window, or at the screen's right edge below the owner's
  // menus and toolbar when there is no room beside it.
  void PlaceBeside(QWidget* owner);
  void SetFile(const QString& file);
  QTextBrowser* Browser() const { return browser_; }
  QListWidget* List() const { return list_; }

 private:
  void Reload();
  void Select(int row);
  void Display(const ui::HelpTopic& topic);

  QListWidget* list_;
  QTextBrowser* browser_;
  bool reloading_ = false;
};

}  // namespace kvr::qtui
