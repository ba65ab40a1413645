#include "Image.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPixmap>

TImage::TImage(QWidget *owner) : QLabel(owner)
{
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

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
    // QPixmap loading goes through a cache; reading the bytes ourselves
    // keeps every call a real read of the file.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EPictureError(QStringLiteral("Unable to open file \"%1\"").arg(path).toStdString());
    QByteArray bytes = file.readAll();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, QFileInfo(path).suffix().toLower().toLatin1());
    QImage image;
    if (!reader.read(&image))
        throw EPictureError(reader.errorString().toStdString());
    setPixmap(QPixmap::fromImage(std::move(image)));
}

void TImage::ClearPicture()
{
    clear();
}
