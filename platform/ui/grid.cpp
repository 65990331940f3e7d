#include "platform/ui/grid.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QTableView>

TGrid::TGrid(TComponent* owner) : TControl(owner, new QTableView, 100, 100)
{
    QTableView* v = View();
    v->verticalHeader()->hide();
    v->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    v->verticalHeader()->setDefaultSectionSize(21);
    v->setWordWrap(false);
    SetOptions(TGridOption::ColumnResize | TGridOption::ColLines | TGridOption::RowLines | TGridOption::Tabs |
               TGridOption::Header);
}

QTableView* TGrid::View() const
{
    return static_cast<QTableView*>(Widget());
}

void TGrid::SetOptions(TGridOptions o)
{
    options_ = o;
    QTableView* v = View();
    v->setAlternatingRowColors(o.testFlag(TGridOption::AlternatingRowBackground));
    v->setEditTriggers(o.testFlag(TGridOption::Editing)
                           ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                 QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked
                           : QAbstractItemView::NoEditTriggers);
    v->horizontalHeader()->setSectionResizeMode(o.testFlag(TGridOption::ColumnResize) ? QHeaderView::Interactive
                                                                                      : QHeaderView::Fixed);
    v->horizontalHeader()->setSectionsMovable(o.testFlag(TGridOption::ColumnMove));
    // The view draws its cell lines in both directions or not at all.
    v->setShowGrid(o.testFlag(TGridOption::ColLines) || o.testFlag(TGridOption::RowLines));
    v->setSelectionBehavior(o.testFlag(TGridOption::RowSelect) ? QAbstractItemView::SelectRows
                                                               : QAbstractItemView::SelectItems);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->setTabKeyNavigation(o.testFlag(TGridOption::Tabs));
    v->horizontalHeader()->setVisible(o.testFlag(TGridOption::Header));
    v->horizontalHeader()->setSectionsClickable(o.testFlag(TGridOption::HeaderClick));
    v->setAutoScroll(o.testFlag(TGridOption::AutoDisplacement));
}

int TGrid::RowHeight() const
{
    return View()->verticalHeader()->defaultSectionSize();
}

void TGrid::SetRowHeight(int h)
{
    View()->verticalHeader()->setDefaultSectionSize(h);
}

int TGrid::ColumnCount() const
{
    QAbstractItemModel* m = View()->model();
    return m ? m->columnCount() : 0;
}
