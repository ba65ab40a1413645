#pragma once

#include <QPixmap>
#include <QWidget>
#include <cstddef>
#include <stdexcept>

// A picture that cannot be opened or decoded; the message is shown as is.
class EPictureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The bounds of a picture file: what is read of it, and how many pixels it
// may decode to. Cells are 32 x 32; these leave room for far larger ones.
constexpr std::size_t PictureFileLimit = 4u << 20;
constexpr int PicturePixelLimit = 1024 * 1024;

// A picture control: shows its picture unscaled at its top-left corner, with
// the parent's colour around a smaller one and a larger one cut at its edges.
class TImage : public QWidget {
    Q_OBJECT
public:
    explicit TImage(QWidget *owner);

    // Reads and decodes the file anew on every call (nothing is cached) and
    // keeps only the part the control shows. "\" separates folders on every
    // system. On failure the control keeps what it showed.
    void LoadFromFile(const QString &fileName);
    void ClearPicture();
    const QPixmap &Picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap picture_;
};

// A relative path written with "\" as it opens on this system.
QString LocalPath(const QString &fileName);
