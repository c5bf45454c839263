/*
 * Holds one List manager side's loaded file (its path, separator and file identity) and mirrors it
 * into the caption, count and separator labels and the sorted model. clear resets every part to
 * "None selected." with no entries. showEmptyFile runs clear first and then shows only the
 * separator, so isLoaded stays false for an empty file.
 */
#include "gui/manager/list_side.h"

#include "gui/viewer/sorted_list_model.h"

#include <QLabel>
#include <QListView>

namespace orvane::gui {

ListSide::ListSide(QLabel* pathCaption, QListView* list, SortedListModel* model, QLabel* countLabel,
                   QLabel* separatorLabel)
    : m_pathCaption(pathCaption), m_list(list), m_model(model), m_countLabel(countLabel),
      m_separatorLabel(separatorLabel) {
    m_pathCaption->setText(noneSelected());
}

QString ListSide::noneSelected() {
    return QStringLiteral("None selected.");
}

void ListSide::show(const QString& path, ListContents list, std::vector<std::uint32_t> order) {
    // The separator and the file identity are read here because the list is moved into the model a
    // few lines below.
    const ListSeparator separator = list.separator();
    m_fileIdentity = list.fileIdentity();
    m_path = path;
    m_pathCaption->setText(path);
    m_model->setList(std::move(list), std::move(order));
    setCount(m_model->entryCount());
    showSeparator(separator);
}

void ListSide::showEmptyFile(ListSeparator separator) {
    clear();
    showSeparator(separator);
}

void ListSide::clear() {
    m_path.reset();
    m_separator = ListSeparator::OnePerLine;
    m_pathCaption->setText(noneSelected());
    m_model->clear();
    m_countLabel->clear();
    m_separatorLabel->clear();
}

void ListSide::showSeparator(ListSeparator separator) {
    m_separator = separator;
    m_separatorLabel->setText(QString::fromLatin1(separatorDisplayText(separator)));
}

void ListSide::setCount(std::size_t count) {
    m_countLabel->setText(QString::fromStdString(countLabel(count)));
}

} // namespace orvane::gui
