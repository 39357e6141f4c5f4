/*
 * Implements ui::Backend with Qt widgets and dialogs. Construction records the previous backend,
 * installs this one, and adds an application-wide key filter that hands keys to whichever frame is
 * active when each key arrives. Dialog and window peers are created here, and every modal box or
 * dialog is followed by ReturnActivation to its owner. Printing and PDF output share one lazily
 * created QPrinter and draw through PainterDC in Render. Run executes the Qt event loop, which
 * ends on Quit or when the frame being run reports itself gone.
 */
#include "platform/qt/qt_backend.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdio>

#include "platform/files/atomic_file.h"
#include "platform/qt/dialog_peer.h"
#include "platform/qt/help_viewer.h"
#include "platform/qt/painter_dc.h"
#include "platform/qt/qt_util.h"
#include "platform/qt/window_peer.h"

namespace kvr::qtui {

namespace {

QWidget* WidgetOf(ui::Owner* owner) {
  if (!owner) return nullptr;
  // The owner's native handle is taken to be a QWidget, and its top-level window is returned.
  auto* w = static_cast<QWidget*>(owner->NativeHandle());
  return w ? w->window() : nullptr;
}

// Passes every key press and release to the frame's key filter once: the same event is seen
// again as it travels from the window to the focus widget and up to its parents.
class KeyFilter : public QObject {
 public:
  explicit KeyFilter(std::function<ui::Frame*()> frame) : frame_(std::move(frame)) {}

 protected:
  // As an application filter, it sees one event once for every object it is delivered to.
  bool eventFilter(QObject* receiver, QEvent* event) override {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // Auto-repeated keys pass straight to the widgets, without reaching the frame.
    if (key->isAutoRepeat()) return false;
    // A repeated delivery returns the cached answer. The receiver is updated so the next hop is
    // compared with the latest one.
    if (SameEvent(receiver, key)) {
      last_.receiver = receiver;
      return last_.result;
    }
    // The event is recorded before it is handled, with a result of false, so the early returns
    // below also cache "not handled".
    last_ = {key, receiver, key->type(), key->key(), key->timestamp(), false};
    ui::Frame* frame = frame_();
    const int vk = VirtualKey(key->key());
    // Keys with no virtual-key mapping, or with no active frame, go to the widgets untouched.
    if (!frame || !vk) return false;
    // F1 is taken on press only. When a menu item's help is shown, the key is consumed.
    if (vk == ui::key::F1 && key->type() == QEvent::KeyPress && MenuHelp(*frame)) {
      last_.result = true;
      return true;
    }
    last_.result =
        frame->FilterKey(vk, ModifierBits(key->modifiers()), key->type() == QEvent::KeyPress);
    return last_.result;
  }

 private:
  // F1 on a highlighted menu item asks for that command's help topic.
  static bool MenuHelp(ui::Frame& frame) {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QAction* item = menu ? menu->activeAction() : nullptr;
    // Submenu entries and items that carry no command id are left to the menu.
    if (!item || item->menu() || !item->data().isValid()) return false;
    const int id = item->data().toInt();
    while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    return frame.MenuHelp(id);
  }

  bool SameEvent(QObject* receiver, QKeyEvent* key) const {
    // The pointer alone is not enough, because a new event could reuse the address. Type, key and
    // timestamp must match too.
    if (key != last_.event || key->type() != last_.type || key->key() != last_.key ||
        key->timestamp() != last_.timestamp || !last_.receiver)
      return false;
    // From the window to its widgets, or from a widget up to one of its ancestors.
    if (last_.receiver->isWindowType()) return receiver->isWidgetType();
    if (!receiver->isWidgetType() || !last_.receiver->isWidgetType()) return false;
    auto* from = static_cast<QWidget*>(last_.receiver.data());
    // After that, it only counts as the same event when it moves up to an ancestor of the last
    // receiver.
    return from != receiver && static_cast<QWidget*>(receiver)->isAncestorOf(from);
  }

  struct Last {
    QKeyEvent* event = nullptr;
    // QPointer reads null once the last receiver is destroyed, which makes SameEvent false.
    QPointer<QObject> receiver;
    QEvent::Type type = QEvent::None;
    int key = 0;
    quint64 timestamp = 0;
    bool result = false;
  };
  std::function<ui::Frame*()> frame_;
  Last last_;
};

// Escape and the close box end a Yes/No box with no answer (a code no button has).
class BackOut : public QObject {
 public:
  static constexpr int kCode = -1;
  // It is parented to the box, so it is deleted with it.
  explicit BackOut(QDialog* box) : QObject(box), box_(box) { box->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != box_) return false;
    const bool escape = event->type() == QEvent::KeyPress &&
                        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
                        static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier;
    // Only a plain Escape counts; Escape with modifiers is left to the box.
    if (!escape && event->type() != QEvent::Close) return false;
    // The close is refused and the box ends itself with kCode instead. No standard button has that
    // code, so MessageBox falls to its default case.
    event->ignore();
    box_->done(kCode);
    return true;
  }

 private:
  QDialog* box_;
};

// Draws every page of a printout on a printer (or a PDF printer); false when it cannot start.
bool Render(QPrinter& printer, ui::Printout& printout) {
  QPainter painter;
  // If the printer cannot start, no page is drawn.
  if (!painter.begin(&printer)) return false;
  {
    // The set-up DC ends before any page is drawn.
    PainterDC dc(painter);
    printout.BeginPrinting(dc);
  }
  const int pages = printout.PageCount();
  int from = 1, to = pages;
  // A page range applies only with a positive start. With 10 pages, 3..0 prints 3..10, and 5..20
  // prints 5..10. A start past the last page prints nothing.
  if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
    from = std::max(1, printer.fromPage());
    to = std::min(pages, printer.toPage() > 0 ? printer.toPage() : pages);
  }
  for (int page = from; page <= to; ++page) {
    // A new page is taken only between pages, never before the first.
    if (page != from && !printer.newPage()) {
      painter.end();
      return false;
    }
    // save and restore keep one page's painter changes out of the next.
    painter.save();
    PainterDC dc(painter);  // every page starts with the default font and colours
    printout.PrintPage(dc, page);
    painter.restore();
  }
  // Success needs the painter to finish and the printer to end in no error state.
  return painter.end() && printer.printerState() != QPrinter::Error;
}

}  // namespace

struct QtBackend::Impl {
  std::unique_ptr<QApplication> app;
  // Reinstalled by the destructor if this backend is still the installed one.
  ui::Backend* previous = nullptr;
  ui::Frame* activeFrame = nullptr;
  ui::Frame* runFrame = nullptr;
  // A one-shot request: only the next window peer created for exactly this window uses it.
  ui::Window* embedNext = nullptr;
  // Returned by Run when the frame closes during its own creation, and passed to exit when the run
  // frame goes.
  int quitCode = 0;
  std::unique_ptr<QPrinter> printer;
  // QPointer becomes null when the viewer is deleted, for example with a modal dialog it was
  // reparented to.
  QPointer<HelpViewer> help;
  std::unique_ptr<KeyFilter> keys;

  QPrinter& Printer() {
    // The printer is created on first use and then kept, so settings from PrinterSetup or the
    // print dialog carry over to later Print and PrintToPdf calls.
    if (!printer) printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer;
  }
};

QtBackend::QtBackend() : d_(std::make_unique<Impl>()) {
  d_->previous = ui::InstalledBackend();
  ui::SetBackend(this);
  QApplication::setQuitOnLastWindowClosed(false);  // the main frame ends the program
  // The lambda reads activeFrame at each key, so frame changes take effect without reinstalling
  // the filter.
  d_->keys = std::make_unique<KeyFilter>([this] { return d_->activeFrame; });
  qApp->installEventFilter(d_->keys.get());
  ApplicationNameChanged();
}

QtBackend::QtBackend(int& argc, char** argv) : d_(nullptr) {
  // The QApplication exists before any member uses qApp. As the first member of Impl, it is also
  // destroyed last.
  auto app = std::make_unique<QApplication>(argc, argv);
  d_ = std::make_unique<Impl>();
  d_->app = std::move(app);
  d_->previous = ui::InstalledBackend();
  ui::SetBackend(this);
  QApplication::setQuitOnLastWindowClosed(false);
  d_->keys = std::make_unique<KeyFilter>([this] { return d_->activeFrame; });
  qApp->installEventFilter(d_->keys.get());
  ApplicationNameChanged();
}

QtBackend::~QtBackend() {
  // With the default constructor, the application may already be gone by this point.
  if (qApp) qApp->removeEventFilter(d_->keys.get());
  // The help viewer is deleted explicitly while the application still exists.
  delete d_->help.data();
  d_->printer.reset();
  if (ui::InstalledBackend() == this) ui::SetBackend(d_->previous);
  // d_->app goes last, with the Impl.
}

ui::Frame* QtBackend::ActiveFrame() const {
  return d_->activeFrame;
}
// Returned as void*, so the header needs no Qt types.
void* QtBackend::HelpWindow() const {
  return static_cast<QWidget*>(d_->help.data());
}

void QtBackend::FrameCreated(ui::Frame* frame) {
  // The most recently created frame becomes the one that receives keys.
  d_->activeFrame = frame;
}

void QtBackend::FrameGone(ui::Frame* frame) {
  if (d_->activeFrame == frame) d_->activeFrame = nullptr;
  if (d_->runFrame == frame) {
    d_->runFrame = nullptr;
    // Losing the frame passed to Run ends the event loop with the stored quit code.
    QCoreApplication::exit(d_->quitCode);
  }
}

void QtBackend::EmbedNextWindow(ui::Window* client) {
  d_->embedNext = client;
}

std::unique_ptr<ui::DialogPeer> QtBackend::CreateDialogPeer(ui::Dialog& dialog) {
  return std::make_unique<QtDialogPeer>(dialog, WidgetOf(dialog.Parent()));
}

std::unique_ptr<ui::WindowPeer> QtBackend::CreateWindowPeer(ui::Window& window) {
  // Frames always get a frame peer, whatever embedNext holds.
  if (auto* frame = dynamic_cast<ui::Frame*>(&window))
    return std::make_unique<QtFramePeer>(*this, *frame);
  if (&window == d_->embedNext) {
    // The request is cleared, so later windows get normal parented peers.
    d_->embedNext = nullptr;
    return std::make_unique<QtWindowPeer>(window, nullptr, true);
  }
  return std::make_unique<QtWindowPeer>(window, WidgetOf(window.Parent()), false);
}

int QtBackend::MessageBox(ui::Owner* owner, std::string_view text, std::string_view caption,
                          ui::Buttons buttons, ui::Icon icon, ui::DefaultButton defaultButton) {
  QMessageBox::Icon qicon = QMessageBox::NoIcon;
  switch (icon) {
    case ui::Icon::None:
      qicon = QMessageBox::NoIcon;
      break;
    case ui::Icon::Stop:
      qicon = QMessageBox::Critical;
      break;
    case ui::Icon::Exclamation:
      qicon = QMessageBox::Warning;
      break;
    case ui::Icon::Question:
      qicon = QMessageBox::Question;
      break;
    case ui::Icon::Information:
      qicon = QMessageBox::Information;
      break;
  }
  // Buttons::Ok, and any value not matched below, shows a single OK button.
  QMessageBox::StandardButtons qbuttons = QMessageBox::Ok;
  if (buttons == ui::Buttons::OkCancel) qbuttons = QMessageBox::Ok | QMessageBox::Cancel;
  if (buttons == ui::Buttons::YesNo) qbuttons = QMessageBox::Yes | QMessageBox::No;
  // A QPointer, so ReturnActivation receives null if the owner is destroyed while the box is open.
  QPointer<QWidget> ownerWidget = WidgetOf(owner);
  QMessageBox box(qicon, ToQString(caption), ToQString(text), qbuttons, ownerWidget);
  box.setTextFormat(Qt::PlainText);
  box.setObjectName("messageBox");
  // A short message must not cut the title (or the program's name shown for a box without one).
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
    grid->addItem(new QSpacerItem(TitleBarWidth(&box), 0, QSizePolicy::Fixed, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, std::max(1, grid->columnCount()));
  const bool second = defaultButton == ui::DefaultButton::Second;
  if (buttons == ui::Buttons::YesNo) {
    box.setDefaultButton(second ? QMessageBox::No : QMessageBox::Yes);
    // Escape backs out of the question (IDCANCEL below) instead of answering No.
    new BackOut(&box);
  } else {
    // A second default button only exists for OK/Cancel; a single OK button is always the default.
    box.setDefaultButton(second && buttons == ui::Buttons::OkCancel ? QMessageBox::Cancel
                                                                    : QMessageBox::Ok);
    // Escape maps to Cancel, or to OK when that is the only button.
    box.setEscapeButton(buttons == ui::Buttons::OkCancel ? QMessageBox::Cancel : QMessageBox::Ok);
  }
  const int answer = box.exec();
  ReturnActivation(ownerWidget);
  switch (answer) {
    case QMessageBox::Yes:
      return ui::IDYES;
    case QMessageBox::No:
      return ui::IDNO;
    case QMessageBox::Cancel:
      return ui::IDCANCEL;
    case QMessageBox::Ok:
      return ui::IDOK;
    default:
      // Escape or the close box.
      return buttons == ui::Buttons::Ok ? ui::IDOK : ui::IDCANCEL;
  }
}

bool QtBackend::FileDialog(ui::Owner* owner, bool save, ui::FileDialogData& data) {
  QString title = ToQString(data.title);
  // An empty title gets a default that matches the mode.
  if (title.isEmpty()) title = save ? "Save As" : "Open";
  QFileDialog dialog(WidgetOf(owner), title, QString(), QtFileFilter(data.filter));
  dialog.setObjectName("fileDialog");
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.setDefaultSuffix(ToQString(data.defaultExt));
  // Overwrite confirmation happens only when saving and only when the caller asked for it.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !save || !data.overwritePrompt);
  if (!data.fileName.empty()) dialog.selectFile(ToQString(data.fileName));
  const int result = dialog.exec();
  ReturnActivation(WidgetOf(owner));
  // On cancel or an empty selection, data is left unchanged.
  if (result != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  data.fileName =
      ui::AppendDefaultExtension(ToStd(dialog.selectedFiles().first()), data.defaultExt);
  return true;
}

ui::PrintResult QtBackend::Print(ui::Owner* owner, ui::Printout& printout, bool prompt) {
  QPrinter& printer = d_->Printer();
  printer.setDocName(ToQString(printout.Title()));
  // Without a prompt, printing uses the printer's current settings.
  if (prompt) {
    QPrintDialog dialog(&printer, WidgetOf(owner));
    dialog.setWindowTitle("Print");
    const int result = dialog.exec();
    ReturnActivation(WidgetOf(owner));
    // A cancelled dialog prints nothing and reports Cancelled, not Failed.
    if (result != QDialog::Accepted) return ui::PrintResult::Cancelled;
  }
  return Render(printer, printout) ? ui::PrintResult::Printed : ui::PrintResult::Failed;
}

bool QtBackend::PrinterSetup(ui::Owner* owner) {
  // Edits the shared printer, so the chosen page layout is used by later printing and PDFs.
  QPageSetupDialog dialog(&d_->Printer(), WidgetOf(owner));
  const int result = dialog.exec();
  ReturnActivation(WidgetOf(owner));
  return result == QDialog::Accepted;
}

bool QtBackend::PrinterAvailable() {
  // True when at least one printer is installed.
  return !QPrinterInfo::availablePrinterNames().isEmpty();
}

bool QtBackend::PrintToPdf(ui::Printout& printout, const std::string& path) {
  // Qt draws the pages into a private scratch file; the bytes then reach the target through the
  // one file writer, so a failure leaves the old file as it was and nothing half-written behind.
  QTemporaryDir scratch;
  if (!scratch.isValid()) return false;
  // The scratch file lives inside the temporary directory, which is removed with it when the
  // function returns.
  const QString drawn = scratch.filePath(QStringLiteral("summary.pdf"));
  bool ok = false;
  {
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setOutputFileName(drawn);
    pdf.setDocName(ToQString(printout.Title()));
    if (d_->printer) {
      // The paper and orientation chosen in the printer set-up.
      pdf.setPageLayout(d_->printer->pageLayout());
    } else {
      // With no printer set up, US-locale users get Letter and everyone else gets A4.
      pdf.setPageSize(QLocale().measurementSystem() == QLocale::ImperialUSSystem
                          ? QPageSize(QPageSize::Letter)
                          : QPageSize(QPageSize::A4));
    }
    ok = Render(pdf, printout);
  }
  QFile file(drawn);
  if (!ok || !file.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = file.readAll();
  // An empty drawing counts as a failure and leaves the target untouched.
  if (bytes.isEmpty()) return false;
  return files::WriteFile(path, std::string_view(bytes.constData(), bytes.size()), nullptr);
}

bool QtBackend::ShowHelp(ui::Owner* owner, const std::string& file, ui::HelpCommand command,
                         int contextId) {
  // The viewer stays open on its own, whatever opened it; it only opens beside it.
  if (command == ui::HelpCommand::Context) {
    const auto& topics = ui::HelpTopics();
    // An unknown context id returns false before any window is created or shown.
    if (std::none_of(topics.begin(), topics.end(),
                     [&](const ui::HelpTopic& t) { return t.id == contextId; }))
      return false;
  }
  if (!d_->help) d_->help = new HelpViewer;
  HelpViewer* viewer = d_->help;
  // A modal dialog blocks every other window: help asked for from inside one must belong to it
  // to be usable (it goes when that dialog goes, and comes back on the next request).
  QWidget* modal = QApplication::activeModalWidget();
  // When the viewer itself is the active modal widget, it is not treated as a dialog to join.
  if (modal == viewer) modal = nullptr;
  if (viewer->parentWidget() != modal) {
    const QRect geometry = viewer->geometry();
    // setParent hides the widget and can move it, so the geometry is saved first and put back.
    viewer->setParent(modal, Qt::Window);
    viewer->setGeometry(geometry);
  }
  viewer->SetFile(ToQString(file));
  // The viewer is placed only when it is hidden, so a position the user chose is kept while it
  // stays open.
  if (!viewer->isVisible()) {
    QWidget* near = WidgetOf(owner);
    // Without an owner, the viewer is placed beside the active frame.
    if (!near && d_->activeFrame) near = static_cast<QWidget*>(d_->activeFrame->NativeHandle());
    viewer->PlaceBeside(near);
  }
  switch (command) {
    case ui::HelpCommand::Contents:
      viewer->ShowContents();
      break;
    case ui::HelpCommand::HelpOnHelp:
      viewer->ShowUsingHelp(contextId);
      break;
    case ui::HelpCommand::Context:
      viewer->ShowTopic(contextId);
      break;
  }
  viewer->show();
  viewer->raise();
  viewer->activateWindow();
  return true;
}

ui::Size QtBackend::ScreenSize() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // With no primary screen, the base backend's size is used.
  if (!screen) return ui::Backend::ScreenSize();
  const QSize size = screen->geometry().size();
  return {size.width(), size.height()};
}

void QtBackend::ApplicationNameChanged() {
  // Qt titles a window without a caption of its own with the application's name.
  if (!ui::ApplicationName().empty())
    QCoreApplication::setApplicationName(ToQString(ui::ApplicationName()));
}

void QtBackend::Pump() {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void QtBackend::PostDelayed(uint32_t ms, std::function<void()> fn) {
  // Precise timers never fire early.
  QTimer::singleShot(static_cast<int>(std::min<uint32_t>(ms, INT32_MAX)), Qt::PreciseTimer, qApp,
                     [fn = std::move(fn)] {
                       // An empty function is skipped rather than called.
                       if (fn) fn();
                     });
}

int QtBackend::Run(ui::Frame& frame) {
  if (!frame.IsCreated()) frame.Create();
  // When creation fails or the frame closes itself, the event loop never starts.
  if (!frame.IsCreated()) return d_->quitCode;  // closed during its own set-up
  // Recording the run frame lets FrameGone end the loop when it goes.
  d_->runFrame = &frame;
  d_->activeFrame = &frame;
  int code = QApplication::exec();
  d_->runFrame = nullptr;
  return code;
}

void QtBackend::Quit(int code) {
  // Stored so that a later FrameGone or an aborted Run reports the same code.
  d_->quitCode = code;
  QCoreApplication::exit(code);
}

}  // namespace kvr::qtui
