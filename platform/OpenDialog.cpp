#include "OpenDialog.h"

#include <QAbstractFileIconProvider>
#include <QAbstractItemView>
#include <QCompleter>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLayout>
#include <QLocale>
#include <QMimeDatabase>
#include <QScrollBar>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTreeView>
#include <algorithm>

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

// Qt sizes the list's columns for short names and American dates and types;
// give each the width its texts take on this system, and the dialog the
// width that shows them all.
void FitColumns(QFileDialog &dialog)
{
    auto *view = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    auto *splitter = dialog.findChild<QSplitter *>(QStringLiteral("splitter"));
    auto *sidebar = dialog.findChild<QAbstractItemView *>(QStringLiteral("sidebar"));
    if (!view || !splitter || !sidebar)
        return;
    const QLocale locale = QLocale::system();
    // The widest dates: two-digit days and hours, in every month, as a
    // short format may name it.
    QStringList dates;
    for (int month = 1; month <= 12; ++month)
        dates << locale.toString(QDateTime(QDate(2028, month, 28), QTime(22, 48, 28)), QLocale::ShortFormat);
    const QStringList texts[] = {
        {QStringLiteral("an ordinary level name, 32 long.json")},
        {locale.formattedDataSize(1023), locale.formattedDataSize(1023 * 1024)},
        {QMimeDatabase().mimeTypeForName(QStringLiteral("application/json")).comment(), QStringLiteral("Folder")},
        dates,
    };
    // Measured by the view's own delegate, so that the style's margins and
    // the names' icons count.
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.font = view->font();
    const int icon = view->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, view);
    option.decorationSize = view->iconSize().isValid() ? view->iconSize() : QSize(icon, icon);
    QStandardItemModel samples;
    QHeaderView *header = view->header();
    int columns = 0;
    for (int column = 0; column < 4; ++column) {
        int width = header->sectionSizeHint(column);
        for (const QString &text : texts[column]) {
            auto *item = new QStandardItem(text);
            if (column == 0)
                item->setIcon(dialog.iconProvider()->icon(QAbstractFileIconProvider::File));
            samples.appendRow(item);
            width = std::max(width, view->itemDelegate()->sizeHint(option, item->index()).width());
        }
        header->resizeSection(column, width);
        columns += width;
    }
    dialog.resize(dialog.sizeHint());
    dialog.layout()->activate();
    // The places beside the list show their names whole too.
    const int places = std::max(sidebar->sizeHintForColumn(0) + sidebar->frameWidth() * 2, splitter->sizes().value(0));
    const int list = columns + view->frameWidth() * 2 + view->verticalScrollBar()->sizeHint().width();
    const int more = places + list - splitter->width() + splitter->handleWidth();
    if (more > 0)
        dialog.resize(dialog.width() + more, dialog.height());
    splitter->setSizes({places, splitter->width() + std::max(more, 0) - places - splitter->handleWidth()});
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
        // Once only: the player's sizes then stay for the rest of the run.
        FitColumns(*dialog_);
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
