// The grid link: a TGrid showing the dataset behind a bind source.
//
// The grid is a view of the dataset, not a copy: its model asks the dataset
// for the cells it paints, so a list opens as fast as the dataset does. The
// grid's current row is the dataset's current row, both ways: choosing a row
// in the grid moves the dataset (posting a pending edit first; a refused post
// keeps the grid on the row it was on), and a move of the dataset moves the
// grid. Typing into an editable cell puts the dataset into edit (or insert)
// state and writes the field.
#pragma once

#include "platform/bind/bindsource.h"
#include "platform/ui/grid.h"

#include <QString>
#include <memory>
#include <vector>

class QAbstractItemModel;

struct TLinkGridColumn {
    QString MemberName;
    int Width = -1;
    bool ReadOnly = false;
    QString Header{};
};

class TLinkGridToDataSource : public TComponent, private TBindSourceClient {
public:
    explicit TLinkGridToDataSource(TComponent* owner);
    ~TLinkGridToDataSource() override;
    QString ClassName() const override { return QStringLiteral("TLinkGridToDataSource"); }

    void SetDataSource(TBindSourceDB* s);
    TBindSourceDB* DataSource() const { return source_; }
    void SetGridControl(TGrid* g);
    TGrid* GridControl() const { return grid_; }

    // The declared columns, in grid order. Without declared columns the grid
    // shows one column per field. Changes made through this reference reach
    // the grid when the event loop next runs (or at the dataset's next change).
    std::vector<TLinkGridColumn>& Columns();
    const std::vector<TLinkGridColumn>& Columns() const { return columns_; }

    // The model the grid shows.
    QAbstractItemModel* Model() const;

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    class Impl;
    friend class Impl;
    void SourceDataEvent(TDataSet* ds, TDataEvent ev) override;
    void SourceDataSetReplaced() override;
    void AttachView();
    void DetachView();

    TBindSourceDB* source_ = nullptr;
    TGrid* grid_ = nullptr;
    std::vector<TLinkGridColumn> columns_;
    std::unique_ptr<Impl> impl_;
};
