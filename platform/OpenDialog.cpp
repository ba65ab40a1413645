#include "OpenDialog.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

namespace {
TOpenDialog::TAnswer &Answer()
{
    static TOpenDialog::TAnswer answer;
    return answer;
}

// "*.json|*.json" → "*.json (*.json)"; a description that is its own mask
// stays as it is.
QStringList NameFilters(const QString &filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString mask = parts[i + 1];
        mask.replace(u';', u' ');
        filters << (parts[i] == mask ? mask : QStringLiteral("%1 (%2)").arg(parts[i], mask));
    }
    return filters;
}
} // namespace

TOpenDialog::TOpenDialog(QWidget *owner) : owner_(owner) {}

TOpenDialog::~TOpenDialog() = default;

void TOpenDialog::SetAnswer(TAnswer answer)
{
    Answer() = std::move(answer);
}

bool TOpenDialog::Execute()
{
    if (!dialog_) {
        dialog_ = std::make_unique<QFileDialog>(owner_, QStringLiteral("Open existing file"));
        dialog_->setOption(QFileDialog::DontUseNativeDialog);
        dialog_->setFileMode(QFileDialog::AnyFile);
        dialog_->setAcceptMode(QFileDialog::AcceptOpen);
    }
    QFileDialog &dialog = *dialog_;
    dialog.setNameFilters(NameFilters(Filter));
    if (!FileName.isEmpty()) {
        dialog.setDirectory(QFileInfo(FileName).absolutePath());
        dialog.selectFile(FileName);
    }
    const int result = Answer() ? Answer()(dialog) : dialog.exec();
    // The name box's completion list outlives the dialog and would take the
    // player's next keys.
    for (QCompleter *completer : dialog.findChildren<QCompleter *>())
        completer->popup()->hide();
    const QStringList files = dialog.selectedFiles();
    if (result != QDialog::Accepted || files.isEmpty())
        return false;
    FileName = QDir::toNativeSeparators(QFileInfo(files.first()).absoluteFilePath());
    return true;
}

std::string PathForReading(const QString &path)
{
#ifdef Q_OS_WIN
    return path.toStdString();
#else
    return QFile::encodeName(path).toStdString();
#endif
}
