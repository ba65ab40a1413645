#pragma once

#include <QLabel>
#include <stdexcept>

// A picture that cannot be opened or decoded; the message is shown as is.
class EPictureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A picture control: shows its picture unscaled at its top-left corner, with
// the parent's colour around a smaller one.
class TImage : public QLabel {
    Q_OBJECT
public:
    explicit TImage(QWidget *owner);

    // Reads and decodes the file anew on every call (nothing is cached); the
    // reader is chosen by the file name's extension. "\" separates folders
    // on every system. On failure the control keeps what it showed.
    void LoadFromFile(const QString &fileName);
    void ClearPicture();
};

// A relative path written with "\" as it opens on this system.
QString LocalPath(const QString &fileName);
