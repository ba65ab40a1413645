// A Qt plugin that a program loads at its start (QT_QPA_GENERIC_PLUGINS):
// once the first paint of any window has been drawn and flushed, it prints
// the monotonic clock and ends the program, so that grubbo-bench can time
// a real start-up from the outside, the game's as well as a bare window's.
#include <QCoreApplication>
#include <QEvent>
#include <QGenericPlugin>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {
class TFirstPaint : public QObject {
public:
    TFirstPaint() { QCoreApplication::instance()->installEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            // Runs when the painting pass, flush included, is over.
            QTimer::singleShot(0, [] {
                timespec now{};
                clock_gettime(CLOCK_MONOTONIC, &now);
                std::printf("first_paint_ns=%lld\n", now.tv_sec * 1000000000LL + now.tv_nsec);
                std::fflush(stdout);
                std::_Exit(0);
            });
        }
        return false;
    }

private:
    bool seen_ = false;
};
} // namespace

class TFirstPaintPlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "first-paint.json")
public:
    QObject *create(const QString &, const QString &) override { return new TFirstPaint; }
};

#include "first-paint.moc"
