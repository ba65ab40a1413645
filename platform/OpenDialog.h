#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <string>

class QFileDialog;
class QWidget;

// The open-file dialog: Execute() is true when the user picked a file, with
// its full path in FileName, and false when the user cancelled, FileName
// unchanged. The next opening starts at the last pick.
class TOpenDialog {
public:
    explicit TOpenDialog(QWidget *owner);
    ~TOpenDialog();

    // "Description|Mask" pairs, as level authors know them.
    QString Filter;
    QString FileName;

    bool Execute();

    // Runs instead of the modal loop, so that tests and the benchmark can
    // answer the real dialog without a person: it returns QDialog::Accepted
    // after selecting a file, or QDialog::Rejected.
    using TAnswer = std::function<int(QFileDialog &)>;
    static void SetAnswer(TAnswer answer);

private:
    QWidget *owner_;
    std::unique_ptr<QFileDialog> dialog_;
};

// A picked path as the level reader opens it: the system's bytes on Unix,
// UTF-8 on Windows.
std::string PathForReading(const QString &path);
