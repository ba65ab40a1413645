#include "Application.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <map>

void PrepareApplication()
{
#ifdef Q_OS_WIN
    // The manifest declares the program not DPI-aware, so the system
    // stretches the window; Qt would declare it aware on its own, and the
    // system would no longer stretch it.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "windows:dpiawareness=0");
#endif
}

QString ApplicationTitle()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

namespace {

// The program's icon, each size decoded the first time something draws it:
// decoding all six at start-up would cost more than building the window,
// and most platforms ask for one or two of them, or none.
class TIconFiles : public QIconEngine {
public:
    // As any icon: never larger than asked for, and never stretched.
    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override { return Best(size).boundedTo(size); }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (const int side : Sides)
            sizes.append(QSize(side, side));
        return sizes;
    }
    // A window's icon is drawn in one look only, whatever the mode.
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        const int side = Best(size).width();
        QPixmap &decoded = decoded_[side];
        if (decoded.isNull())
            decoded.load(QStringLiteral(":/icons/grubbo-%1.png").arg(side));
        const QSize actual = actualSize(size, mode, state);
        return actual == decoded.size() ? decoded : decoded.scaled(actual, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }
    QIconEngine *clone() const override { return new TIconFiles(*this); }

private:
    static constexpr int Sides[] = {16, 32, 48, 64, 128, 256};
    // The smallest drawing that covers the size asked for, else the largest.
    static QSize Best(const QSize &size)
    {
        for (const int side : Sides) {
            if (side >= size.width() && side >= size.height())
                return {side, side};
        }
        return {Sides[std::size(Sides) - 1], Sides[std::size(Sides) - 1]};
    }
    std::map<int, QPixmap> decoded_;
};

} // namespace

QIcon ApplicationIcon()
{
    static const QIcon icon(new TIconFiles);
    return icon;
}
