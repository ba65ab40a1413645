#include "Image.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QtEndian>
#include <memory>

#include "OpenDialog.h"
#include "assignment/RegularFile.h"

#ifdef GRUBBO_LIBPNG
#include <png.h>
#endif

namespace {

const QString CannotRead = QStringLiteral("Unable to read image data");

[[noreturn]] void Fail(const QString &path, const QString &why)
{
    QString message = QStringLiteral("%1 from \"%2\"").arg(CannotRead, path);
    // Qt's reader says no more than the first half.
    if (!why.isEmpty() && why != CannotRead)
        message += QStringLiteral(": ") + why;
    throw EPictureError(message.toStdString());
}

void CheckPixels(const QString &path, qint64 width, qint64 height)
{
    if (width * height > PicturePixelLimit)
        Fail(path, QStringLiteral("%1 × %2 pixels are more than a picture may hold").arg(width).arg(height));
}

#ifdef GRUBBO_LIBPNG
// libpng's simplified reader corrects a file's own gamma and turns 16-bit
// channels into sRGB, where Qt's reader keeps the stored values; such files
// go to Qt's reader, so that every file shows as it always did.
bool ValuesWouldChange(const QByteArray &bytes)
{
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    for (qsizetype at = 8; at + 8 <= bytes.size();) {
        const quint32 length = qFromBigEndian<quint32>(data + at);
        const QByteArrayView type(data + at + 4, 4);
        if (type == "IHDR" && length >= 13 && at + 16 < bytes.size() && data[at + 16] == 16)
            return true;
        if (type == "gAMA")
            return true;
        if (type == "IDAT" || length > quint32(bytes.size()))
            return false;
        at += 12 + qsizetype(length);
    }
    return false;
}

QImage DecodePng(const QByteArray &bytes, const QString &path)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes.constData(), std::size_t(bytes.size())))
        Fail(path, QString::fromUtf8(png.message));
    // Frees the reader on every way out; a finished read has freed it already.
    const std::unique_ptr<png_image, void (*)(png_imagep)> reader(&png, png_image_free);
    CheckPixels(path, png.width, png.height);
    const bool alpha = png.format & PNG_FORMAT_FLAG_ALPHA;
    // The bytes of QImage's 32-bit formats, in memory order.
    png.format = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
    QImage image(int(png.width), int(png.height), alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull())
        Fail(path, QStringLiteral("out of memory"));
    if (!png_image_finish_read(&png, nullptr, image.bits(), png_int_32(image.bytesPerLine()), nullptr))
        Fail(path, QString::fromUtf8(png.message));
    return image;
}
#endif

// The reader is chosen by the file name's extension.
QImage DecodeWithQt(QByteArray &bytes, const QString &path)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, QFileInfo(path).suffix().toLower().toLatin1());
    const QSize size = reader.size();
    if (size.isValid())
        CheckPixels(path, size.width(), size.height());
    QImage image;
    if (!reader.read(&image))
        Fail(path, reader.errorString());
    return image;
}

} // namespace

TImage::TImage(QWidget *owner) : QWidget(owner) {}

QString LocalPath(const QString &fileName)
{
#ifdef Q_OS_WIN
    return fileName;
#else
    QString path = fileName;
    return path.replace(u'\\', u'/');
#endif
}

void TImage::LoadFromFile(const QString &fileName)
{
    const QString path = LocalPath(fileName);
    std::string read;
    try {
        // One open, one read and one close; a FIFO, a device or a folder is
        // refused at once instead of being waited for or read to the end.
        read = ReadRegularFile(PathForReading(path), PictureFileLimit);
    } catch (const EInOutError &error) {
        if (error.Kind() == TFileError::TooLarge)
            Fail(path, QStringLiteral("the file is larger than %1 MiB").arg(PictureFileLimit >> 20));
        // A missing file says no more than that; anything else says why.
        QString message = QStringLiteral("Unable to open file \"%1\"").arg(path);
        if (error.Kind() != TFileError::NotFound && error.Kind() != TFileError::PathNotFound)
            message += QStringLiteral(": ") + QString::fromUtf8(error.what());
        throw EPictureError(message.toStdString());
    }
    QByteArray bytes = QByteArray::fromRawData(read.data(), qsizetype(read.size()));
#ifdef GRUBBO_LIBPNG
    QImage image = path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive) && !ValuesWouldChange(bytes)
                       ? DecodePng(bytes, path)
                       : DecodeWithQt(bytes, path);
#else
    QImage image = DecodeWithQt(bytes, path);
#endif
    // A cell keeps what it shows, not a large picture behind it.
    const QSize shown = image.size().boundedTo(size());
    if (shown != image.size())
        image = image.copy(QRect(QPoint(0, 0), shown));
    picture_ = QPixmap::fromImage(std::move(image));
    update();
}

void TImage::ClearPicture()
{
    picture_ = QPixmap();
    update();
}

void TImage::paintEvent(QPaintEvent *)
{
    // In the widget's own units, so a scaled screen stretches it whole.
    if (!picture_.isNull())
        QPainter(this).drawPixmap(0, 0, picture_);
}
