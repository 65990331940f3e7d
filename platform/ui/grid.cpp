#include "platform/ui/grid.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QBasicTimer>
#include <QHeaderView>
#include <QPersistentModelIndex>
#include <QTableView>
#include <QTimerEvent>

namespace {

// The grid's view behaves as a data grid, not as a list to search in:
// - typed text never moves to another row (no keyboard search); on an
//   editable current cell it opens the editor and goes into it;
// - a click on the selected cell opens its editor once the double-click
//   interval has passed without a double click. Qt's view keeps that wait to
//   itself and meanwhile refuses to open an editor for typed keys, which then
//   searched for another row and were typed into it. The wait is kept here
//   instead, and any other start of editing (a key, a double click) or a
//   new press ends it.
class GridView : public QTableView {
public:
    void keyboardSearch(const QString&) override {}

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override
    {
        if (trigger == SelectedClicked) {
            clickWait_.stop();
            if (!(editTriggers() & SelectedClicked) || !index.isValid() ||
                !(index.flags() & Qt::ItemIsEditable) || !selectionModel() ||
                !selectionModel()->isSelected(index) || state() == EditingState)
                return false;
            clicked_ = index;
            clickWait_.start(QApplication::doubleClickInterval(), this);
            return true;
        }
        if (trigger != NoEditTriggers)
            clickWait_.stop();
        return QTableView::edit(index, trigger, event);
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        clickWait_.stop();
        QTableView::mousePressEvent(e);
    }
    void timerEvent(QTimerEvent* e) override
    {
        if (e->timerId() != clickWait_.timerId()) {
            QTableView::timerEvent(e);
            return;
        }
        clickWait_.stop();
        // Only the cell that was clicked, and only while it is still current.
        if (clicked_.isValid() && clicked_ == currentIndex() && state() != EditingState)
            QTableView::edit(clicked_, AllEditTriggers, nullptr);
    }

private:
    QBasicTimer clickWait_;
    QPersistentModelIndex clicked_;
};

}  // namespace

TGrid::TGrid(TComponent* owner) : TControl(owner, new GridView, 100, 100)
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
