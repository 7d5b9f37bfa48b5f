#include "ui/qt/chart_cell_delegate.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <string>

#include "ui/model/list_text.h"

namespace spintallies {

namespace {

std::u32string CodePoints(const QString& text) {
    const QList<uint> ucs4 = text.toUcs4();
    return std::u32string(ucs4.begin(), ucs4.end());
}

QString FromCodePoints(const std::u32string& text) {
    return QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size()));
}

const QStyle* StyleOf(const QStyleOptionViewItem& option) {
    return option.widget ? option.widget->style() : QApplication::style();
}

}  // namespace

ChartCellDelegate::ChartCellDelegate(QTreeWidget* tree) : QStyledItemDelegate(tree), tree_(tree) {}

ChartCellDelegate::Shown ChartCellDelegate::Fit(const QStyleOptionViewItem& option) const {
    const QStyle* style = StyleOf(option);
    // The style draws the text inside its rectangle less a margin on either side.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option.widget) + 1;
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &option, option.widget);
    const int room = textRect.width() - 2 * margin;
    const QFontMetrics metrics(option.font);
    const TextWidth width = [&metrics](std::u32string_view t) {
        return static_cast<int32_t>(metrics.horizontalAdvance(FromCodePoints(std::u32string(t))));
    };
    const std::u32string whole = CodePoints(option.text);
    const std::u32string shown = FitCellText(whole, room, width);
    return {FromCodePoints(shown), shown != whole};
}

void ChartCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    opt.text = Fit(opt).text;
    opt.textElideMode = Qt::ElideNone;  // already cut here, between letters
    StyleOf(opt)->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
}

bool ChartCellDelegate::IsCut(QTreeWidgetItem* item, int column) const {
    const QModelIndex index = tree_->model()->index(tree_->indexOfTopLevelItem(item), column);
    if (!index.isValid()) return false;
    // The cell as the list lays it out.
    QStyleOptionViewItem opt;
    opt.initFrom(tree_->viewport());
    opt.widget = tree_;
    opt.font = tree_->font();
    opt.fontMetrics = QFontMetrics(opt.font);
    opt.decorationSize = tree_->iconSize();
    opt.decorationPosition = QStyleOptionViewItem::Left;
    opt.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    opt.rect = tree_->visualRect(index);
    initStyleOption(&opt, index);
    return Fit(opt).cut;
}

}  // namespace spintallies
