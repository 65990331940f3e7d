// The grid: a table view whose model is set by the binding layer.
#pragma once

#include "platform/ui/controls.h"

#include <QFlags>

class QTableView;

enum class TGridOption : unsigned {
    AlternatingRowBackground = 1u << 0,
    Editing = 1u << 1,
    ColumnResize = 1u << 2,
    ColumnMove = 1u << 3,
    ColLines = 1u << 4,
    RowLines = 1u << 5,
    RowSelect = 1u << 6,
    Tabs = 1u << 7,
    Header = 1u << 8,
    HeaderClick = 1u << 9,
    AutoDisplacement = 1u << 10,
};
using TGridOptions = QFlags<TGridOption>;
Q_DECLARE_OPERATORS_FOR_FLAGS(TGridOptions)

class TGrid : public TControl {
public:
    explicit TGrid(TComponent* owner);
    QTableView* View() const;

    TGridOptions Options() const { return options_; }
    void SetOptions(TGridOptions o);
    // Every row has this height; rows never size to their contents.
    int RowHeight() const;
    void SetRowHeight(int h);
    // The model's column count; 0 without a model.
    int ColumnCount() const;

private:
    TGridOptions options_;
};
