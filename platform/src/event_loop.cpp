#include "platform/event_loop.h"

#include <QApplication>
#include <QCursor>
#include <QTimer>

#include "platform/services.h"

namespace platform {

// The application made here, or the one already running.
EventLoop::EventLoop(int& argc, char** argv, const char* name) {
    UseOffscreenWhenHeadless();
    QCoreApplication::setApplicationName(QString::fromUtf8(name));
    if (!QCoreApplication::instance()) app_ = std::make_unique<QApplication>(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
}

EventLoop::~EventLoop() = default;

int EventLoop::Run() {
    return QApplication::exec();
}

void PostTask(std::function<void()> task) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    QTimer::singleShot(0, app, [task = std::move(task)] { task(); });
}

void QuitEventLoop(int code) {
    PostTask([code] { QCoreApplication::exit(code); });
}

WaitCursor::WaitCursor() {
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        set_ = true;
    }
}

WaitCursor::~WaitCursor() {
    if (set_) QApplication::restoreOverrideCursor();
}

}  // namespace platform
