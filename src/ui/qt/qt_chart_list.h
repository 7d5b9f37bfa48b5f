// The chart list of the Linux window: a QTreeWidget in the part of a report
// list, written to by the chart builders through ChartList.
#pragma once

#include <QIcon>
#include <QTreeWidget>
#include <array>
#include <vector>

#include "charts/chart_list.h"
#include "ui/model/chart_view.h"

namespace spintallies {

class QtChartList : public ChartList {
public:
    // movement: the pictures for MovementImage 1 to 4 (index 0 unused).
    QtChartList(QTreeWidget* tree, const std::array<QIcon, 5>& movement);

    void Clear() override;
    void AddRow(const std::string& text, MovementImage image) override;
    void SetCell(int row, int cell, const std::string& text) override;
    void Refresh() override;

    // Makes the list's columns those of the view: captions and widths.
    void ApplyColumns(const std::vector<ChartColumn>& columns);

    QTreeWidget* Tree() const { return tree_; }

private:
    QTreeWidget* tree_;
    std::array<QIcon, 5> movement_;
};

}  // namespace spintallies
