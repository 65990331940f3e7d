#include "platform/bind/gridlink.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMetaProperty>
#include <QPointer>
#include <QScopeGuard>
#include <QStyledItemDelegate>
#include <QTableView>
#include <utility>

// ---------------------------------------------------------------- helpers

namespace {

// Raises a flag until the end of the scope, then puts its old value back.
[[nodiscard]] auto RaiseFlag(bool& flag)
{
    const bool old = std::exchange(flag, true);
    return qScopeGuard([&flag, old] { flag = old; });
}

}  // namespace

class TLinkGridToDataSource::Impl {
public:
    explicit Impl(TLinkGridToDataSource* link);
    ~Impl();

    // The table model: rows are the dataset's view rows, cells are read from
    // the dataset as they are painted.
    class Model : public QAbstractTableModel {
    public:
        explicit Model(Impl* impl) : impl_(impl) {}
        int rowCount(const QModelIndex& parent = QModelIndex()) const override;
        int columnCount(const QModelIndex& parent = QModelIndex()) const override;
        QVariant data(const QModelIndex& index, int role) const override;
        QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
        Qt::ItemFlags flags(const QModelIndex& index) const override;
        bool setData(const QModelIndex& index, const QVariant& value, int role) override;
        void BeginReset() { beginResetModel(); }
        void EndReset() { endResetModel(); }
        void RowChanged(int row)
        {
            if (row >= 0 && row < rowCount() && columnCount() > 0)
                emit dataChanged(index(row, 0), index(row, columnCount() - 1));
        }

    private:
        Impl* impl_;
    };

    // The view's current row is the dataset's: a change of the current
    // index asks the dataset to move first, and a refused move keeps it.
    class Selection : public QItemSelectionModel {
    public:
        Selection(Impl* impl, QAbstractItemModel* m) : QItemSelectionModel(m), impl_(impl) {}
        using QItemSelectionModel::select;
        void setCurrentIndex(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) override;
        void select(const QItemSelection& selection, QItemSelectionModel::SelectionFlags command) override;
        void SetCurrentQuietly(const QModelIndex& index, QItemSelectionModel::SelectionFlags command)
        {
            QItemSelectionModel::setCurrentIndex(index, command);
        }

    private:
        Impl* impl_;
    };

    // Opening a cell editor puts the dataset into edit state; the editor in
    // use is known so a post can take its text first.
    class Delegate : public QStyledItemDelegate {
    public:
        explicit Delegate(Impl* impl) : impl_(impl) {}
        QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
        void destroyEditor(QWidget* editor, const QModelIndex& index) const override;

    private:
        Impl* impl_;
    };

    TDataSet* DataSet() const { return link_->source_ ? link_->source_->DataSet() : nullptr; }
    TDataSet* ActiveDataSet() const
    {
        TDataSet* ds = DataSet();
        return ds && ds->Active() ? ds : nullptr;
    }
    int ColumnCount() const;
    TField* FieldAt(int column) const;
    bool ColumnEditable(int column) const;
    QString HeaderText(int column) const;

    void Reset();
    void SyncCurrent(bool scroll);
    void ScheduleColumnSync();
    void CommitEditor();
    void CloseEditor();
    // Writes a cell as the operator typed it (raises).
    void WriteCell(int row, int column, const QString& text);
    // Moves the dataset to a view row (raises when the pending post is refused).
    void MoveTo(int row);
    bool RowSelect() const
    {
        return link_->grid_ && link_->grid_->Options().testFlag(TGridOption::RowSelect);
    }

    TLinkGridToDataSource* link_;
    Model model_{this};
    Selection selection_{this, &model_};
    Delegate delegate_{this};
    QPointer<QTableView> view_;
    QPointer<QAbstractItemDelegate> oldDelegate_;
    QPointer<QWidget> editor_;
    QPersistentModelIndex editorIndex_;
    bool syncing_ = false;
    bool syncPosted_ = false;
    QStringList appliedColumns_;  // the declared columns whose widths the header holds
    QStringList shownColumns_;    // the declared columns as of the last reset
    QStringList ColumnSignature() const;
};

TLinkGridToDataSource::Impl::Impl(TLinkGridToDataSource* link) : link_(link) {}

TLinkGridToDataSource::Impl::~Impl() = default;

// ---------------------------------------------------------------- columns

int TLinkGridToDataSource::Impl::ColumnCount() const
{
    if (!link_->columns_.empty())
        return int(link_->columns_.size());
    TDataSet* ds = DataSet();
    return ds ? int(ds->Fields().size()) : 0;
}

TField* TLinkGridToDataSource::Impl::FieldAt(int column) const
{
    TDataSet* ds = DataSet();
    if (!ds || column < 0)
        return nullptr;
    const auto& cols = link_->columns_;
    if (cols.empty()) {
        const auto& f = ds->Fields();
        return size_t(column) < f.size() ? f[size_t(column)] : nullptr;
    }
    if (size_t(column) >= cols.size())
        return nullptr;
    // Looked up at every use: a dataset may replace its field objects.
    return ds->FindField(cols[size_t(column)].MemberName);
}

bool TLinkGridToDataSource::Impl::ColumnEditable(int column) const
{
    if (!link_->grid_ || !link_->grid_->Options().testFlag(TGridOption::Editing))
        return false;
    const auto& cols = link_->columns_;
    if (!cols.empty() && (size_t(column) >= cols.size() || cols[size_t(column)].ReadOnly))
        return false;
    const TField* f = FieldAt(column);
    return f && !f->ReadOnly && !f->Calculated();
}

QString TLinkGridToDataSource::Impl::HeaderText(int column) const
{
    const auto& cols = link_->columns_;
    if (!cols.empty()) {
        if (size_t(column) >= cols.size())
            return {};
        const TLinkGridColumn& c = cols[size_t(column)];
        return c.Header.isEmpty() ? c.MemberName : c.Header;
    }
    const TField* f = FieldAt(column);
    return f ? f->FieldName : QString();
}

// ---------------------------------------------------------------- model

int TLinkGridToDataSource::Impl::Model::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    TDataSet* ds = impl_->ActiveDataSet();
    return ds ? ds->ViewRowCount() : 0;
}

int TLinkGridToDataSource::Impl::Model::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : impl_->ColumnCount();
}

QVariant TLinkGridToDataSource::Impl::Model::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    TDataSet* ds = impl_->ActiveDataSet();
    if (!ds || !index.isValid())
        return {};
    const TField* f = impl_->FieldAt(index.column());
    if (!f)
        return {};
    return f->CellText(ds->CellAt(index.row(), f));
}

QVariant TLinkGridToDataSource::Impl::Model::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    return impl_->HeaderText(section);
}

Qt::ItemFlags TLinkGridToDataSource::Impl::Model::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (impl_->ColumnEditable(index.column()))
        f |= Qt::ItemIsEditable;
    return f;
}

bool TLinkGridToDataSource::Impl::Model::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || !(flags(index) & Qt::ItemIsEditable))
        return false;
    // The operator's input: a refusal is shown and the cell keeps its value.
    return DispatchEvent([&] { impl_->WriteCell(index.row(), index.column(), value.toString()); });
}

// ---------------------------------------------------------------- editing

void TLinkGridToDataSource::Impl::MoveTo(int row)
{
    TDataSet* ds = ActiveDataSet();
    if (!ds || row == ds->CurrentIndex())
        return;
    // Ending an insert moves the rows below it: posted, the new row stays
    // where it was shown; dropped, the rows below move up by one.
    const bool inserting = ds->State() == TDataSetState::dsInsert;
    const int insertedAt = ds->CurrentIndex();
    const int before = ds->RecordCount();
    ds->CheckBrowseMode();
    int target = row;
    if (inserting && row > insertedAt && ds->RecordCount() == before)
        --target;
    ds->SetRecNo(target + 1);
}

void TLinkGridToDataSource::Impl::WriteCell(int row, int column, const QString& text)
{
    TDataSet* ds = ActiveDataSet();
    if (!ds)
        return;
    TField* f = FieldAt(column);
    if (!f)
        return;
    // Editors open only on the current row; text left over for another row
    // (its editor outlived a move) is not written anywhere.
    const int cur = ds->CurrentIndex();
    if (cur < 0 || row != cur)
        return;
    // An editor closed without a change leaves the record as it is.
    if (text == f->CellText(ds->CellAt(cur, f)))
        return;
    if (!ds->Editing())
        ds->Edit();
    f->SetAsWideString(text);
}

QWidget* TLinkGridToDataSource::Impl::Delegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                                              const QModelIndex& index) const
{
    Impl* impl = impl_;
    const bool ok = DispatchEvent([impl, &index] {
        TDataSet* ds = impl->ActiveDataSet();
        if (!ds)
            return;
        impl->MoveTo(index.row());
        if (!ds->Editing())
            ds->Edit();
    });
    if (!ok)
        return nullptr;
    // The dataset may have been re-shown meanwhile (a post resets the view).
    if (!impl->view_ || !index.isValid())
        return nullptr;
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    impl->editor_ = editor;
    impl->editorIndex_ = QPersistentModelIndex(index);
    return editor;
}

void TLinkGridToDataSource::Impl::Delegate::destroyEditor(QWidget* editor, const QModelIndex& index) const
{
    if (impl_->editor_ == editor) {
        impl_->editor_ = nullptr;
        impl_->editorIndex_ = QPersistentModelIndex();
    }
    QStyledItemDelegate::destroyEditor(editor, index);
}

void TLinkGridToDataSource::Impl::CommitEditor()
{
    TDataSet* ds = ActiveDataSet();
    if (!ds || !editor_ || !editorIndex_.isValid() || editorIndex_.row() != ds->CurrentIndex())
        return;
    const QByteArray prop = editor_->metaObject()->userProperty().name();
    const QString text = editor_->property(prop.isEmpty() ? "text" : prop.constData()).toString();
    // Inside a post: a refusal here stops the post.
    WriteCell(editorIndex_.row(), editorIndex_.column(), text);
}

void TLinkGridToDataSource::Impl::CloseEditor()
{
    if (editor_)
        emit delegate_.closeEditor(editor_, QAbstractItemDelegate::RevertModelCache);
}

// ---------------------------------------------------------------- current row

void TLinkGridToDataSource::Impl::Selection::setCurrentIndex(const QModelIndex& index,
                                                             QItemSelectionModel::SelectionFlags command)
{
    TDataSet* ds = impl_->ActiveDataSet();
    if (impl_->syncing_ || !ds || !index.isValid() || index.row() == ds->CurrentIndex()) {
        QItemSelectionModel::setCurrentIndex(index, command);
        return;
    }
    const int row = index.row(), column = index.column();
    const bool moved = DispatchEvent([this, row] {
        const auto s = RaiseFlag(impl_->syncing_);
        impl_->MoveTo(row);
    });
    if (!moved) {
        // The dataset stays on its row (with the operator's values): so
        // does the grid.
        impl_->SyncCurrent(false);
        return;
    }
    const auto s = RaiseFlag(impl_->syncing_);
    const int cur = ds->Active() ? ds->CurrentIndex() : -1;
    QItemSelectionModel::setCurrentIndex(cur >= 0 ? model()->index(cur, column) : QModelIndex(), command);
}

void TLinkGridToDataSource::Impl::Selection::select(const QItemSelection& selection,
                                                    QItemSelectionModel::SelectionFlags command)
{
    TDataSet* ds = impl_->ActiveDataSet();
    if (impl_->syncing_ || !ds || selection.isEmpty() || !(command & (Select | Toggle))) {
        QItemSelectionModel::select(selection, command);
        return;
    }
    // Only the dataset's current row can be selected.
    const int cur = ds->CurrentIndex();
    bool onCurrent = true;
    for (const QItemSelectionRange& r : selection)
        onCurrent = onCurrent && r.top() == cur && r.bottom() == cur;
    if (onCurrent) {
        QItemSelectionModel::select(selection, command);
        return;
    }
    const QModelIndex c = currentIndex();
    if (cur < 0 || cur >= model()->rowCount()) {
        QItemSelectionModel::select(QItemSelection(), Clear);
        return;
    }
    const QModelIndex i = model()->index(cur, c.isValid() ? c.column() : 0);
    QItemSelectionModel::select(QItemSelection(i, i), command);
}

void TLinkGridToDataSource::Impl::SyncCurrent(bool scroll)
{
    const auto s = RaiseFlag(syncing_);
    TDataSet* ds = ActiveDataSet();
    const int cur = ds ? ds->CurrentIndex() : -1;
    if (cur < 0 || cur >= model_.rowCount() || model_.columnCount() == 0) {
        selection_.clear();
        return;
    }
    const QModelIndex old = selection_.currentIndex();
    const int column = old.isValid() && old.column() < model_.columnCount() ? old.column() : 0;
    const QModelIndex idx = model_.index(cur, column);
    QItemSelectionModel::SelectionFlags cmd = QItemSelectionModel::ClearAndSelect;
    if (RowSelect())
        cmd |= QItemSelectionModel::Rows;
    if (old != idx || !selection_.isSelected(idx))
        selection_.SetCurrentQuietly(idx, cmd);
    if (scroll && view_)
        view_->scrollTo(idx);
}

// ---------------------------------------------------------------- resets

QStringList TLinkGridToDataSource::Impl::ColumnSignature() const
{
    QStringList sig;
    for (const TLinkGridColumn& c : link_->columns_)
        sig << QStringLiteral("%1/%2/%3/%4").arg(c.MemberName).arg(c.Width).arg(c.ReadOnly).arg(c.Header);
    return sig;
}

void TLinkGridToDataSource::Impl::Reset()
{
    syncPosted_ = false;
    shownColumns_ = ColumnSignature();
    const int oldSections = view_ ? view_->horizontalHeader()->count() : 0;
    model_.BeginReset();
    model_.EndReset();
    if (view_) {
        // The header keeps its sections (widths the operator set, moved
        // columns) while their number stays; a new set of columns gets the
        // declared widths.
        QStringList names;
        for (const TLinkGridColumn& c : link_->columns_)
            names << c.MemberName + QLatin1Char('/') + QString::number(c.Width);
        QHeaderView* h = view_->horizontalHeader();
        if (names != appliedColumns_ || h->count() != oldSections) {
            appliedColumns_ = names;
            for (size_t i = 0; i < link_->columns_.size() && int(i) < h->count(); ++i)
                if (link_->columns_[i].Width > 0)
                    h->resizeSection(int(i), link_->columns_[i].Width);
        }
    }
    SyncCurrent(true);
}

void TLinkGridToDataSource::Impl::ScheduleColumnSync()
{
    if (syncPosted_)
        return;
    syncPosted_ = true;
    QMetaObject::invokeMethod(
        &model_,
        [this] {
            if (!syncPosted_)
                return;
            // Only read: the grid stays as it is.
            if (ColumnSignature() != shownColumns_)
                Reset();
            syncPosted_ = false;
        },
        Qt::QueuedConnection);
}

// ---------------------------------------------------------------- the link

TLinkGridToDataSource::TLinkGridToDataSource(TComponent* owner)
    : TComponent(owner), impl_(std::make_unique<Impl>(this))
{
}

TLinkGridToDataSource::~TLinkGridToDataSource()
{
    DetachView();
    if (source_)
        source_->RemoveClient(this);
}

QAbstractItemModel* TLinkGridToDataSource::Model() const
{
    return &impl_->model_;
}

std::vector<TLinkGridColumn>& TLinkGridToDataSource::Columns()
{
    // The caller may change the list through the reference.
    impl_->ScheduleColumnSync();
    return columns_;
}

void TLinkGridToDataSource::SetDataSource(TBindSourceDB* s)
{
    if (!TBindSourceDB::Switch(this, this, source_, s))
        return;
    impl_->Reset();
}

void TLinkGridToDataSource::SetGridControl(TGrid* g)
{
    if (g == grid_)
        return;
    DetachView();
    if (grid_)
        RemoveFreeNotification(grid_);
    grid_ = g;
    if (grid_) {
        FreeNotification(grid_);
        AttachView();
    }
}

void TLinkGridToDataSource::AttachView()
{
    QTableView* v = grid_->View();
    impl_->view_ = v;
    impl_->oldDelegate_ = v->itemDelegate();
    impl_->appliedColumns_.clear();
    v->setModel(&impl_->model_);
    QItemSelectionModel* created = v->selectionModel();
    v->setSelectionModel(&impl_->selection_);
    if (created && created != &impl_->selection_)
        delete created;
    v->setItemDelegate(&impl_->delegate_);
    // Every row has the same height; nothing is sized to its contents.
    v->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    v->verticalHeader()->setDefaultSectionSize(grid_->RowHeight());
    impl_->Reset();
}

void TLinkGridToDataSource::DetachView()
{
    QTableView* v = impl_->view_;
    impl_->view_ = nullptr;
    if (!v)
        return;
    if (impl_->editor_)
        impl_->CloseEditor();
    v->setItemDelegate(impl_->oldDelegate_ ? impl_->oldDelegate_.data() : new QStyledItemDelegate(v));
    v->setModel(nullptr);  // gives the view an empty model and its own selection model
}

void TLinkGridToDataSource::Notification(TComponent* component, TOperation operation)
{
    if (operation != TOperation::opRemove)
        return;
    if (component == grid_) {
        // The grid's view is gone already.
        impl_->view_ = nullptr;
        grid_ = nullptr;
    }
    if (component == source_) {
        source_ = nullptr;
        impl_->Reset();
    }
}

void TLinkGridToDataSource::SourceDataSetReplaced()
{
    impl_->Reset();
}

void TLinkGridToDataSource::SourceDataEvent(TDataSet* ds, TDataEvent ev)
{
    switch (ev) {
    case TDataEvent::ActiveChanged:
    case TDataEvent::DataSetChanged:
        impl_->Reset();
        return;
    case TDataEvent::Scrolled:
        impl_->SyncCurrent(true);
        return;
    case TDataEvent::RecordChanged:
        impl_->model_.RowChanged(ds->CurrentIndex());
        return;
    case TDataEvent::StateChanged:
        if (!ds->Editing())
            impl_->CloseEditor();  // posted or cancelled: an open editor has nothing left to say
        impl_->model_.RowChanged(ds->CurrentIndex());
        return;
    case TDataEvent::UpdateRecord:
        impl_->CommitEditor();
        return;
    }
}
