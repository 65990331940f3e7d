// The dataset: rows kept as the server sent them, a cursor, editing, filters.
#pragma once

#include "platform/data/dbcommon.h"
#include "platform/data/fields.h"
#include "platform/data/recordstore.h"
#include "platform/rtl/classes.h"

#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class TFilterExpression;

enum class TDataEvent {
    ActiveChanged,   // opened or closed
    DataSetChanged,  // rows replaced, filtered, inserted or deleted
    Scrolled,        // the current record moved
    RecordChanged,   // a value of the current record changed
    StateChanged,    // browse / edit / insert
    UpdateRecord,    // about to post: controls hand over pending input
};

// Anything that follows a dataset (grids, edit links, navigators).
class TDataSetObserver {
public:
    virtual ~TDataSetObserver() = default;
    virtual void DataEvent(TDataSet* ds, TDataEvent ev) = 0;
    // The dataset is about to leave its current record, re-read its rows or
    // close: a follower that edits rows of its own ends that edit here, so it
    // is never left behind with the old record.
    virtual void LeavingRecord(TDataSet* ds) { (void)ds; }
};

enum TLocateOption : unsigned { loCaseInsensitive = 1, loPartialKey = 2 };
using TLocateOptions = unsigned;

using TDataSetNotifyEvent = std::function<void(TDataSet* DataSet)>;
using TFilterRecordEvent = std::function<void(TDataSet* DataSet, bool& Accept)>;

class TDataSet : public TComponent {
public:
    explicit TDataSet(TComponent* owner = nullptr);
    ~TDataSet() override;
    QString ClassName() const override { return QStringLiteral("TDataSet"); }

    // Opening and closing.
    void Open();
    void Close();
    bool Active() const { return state_ != TDataSetState::dsInactive; }
    void SetActive(bool v) { v ? Open() : Close(); }
    // Ends a pending edit (posted when it changed something), reads again and
    // keeps the filter, and the position when the row is still there. The old
    // rows are let go before the new ones are read, so a refresh never holds
    // two copies; a refresh that fails therefore leaves the dataset closed,
    // as a failed open does, with its parameters and filter kept for the next
    // open.
    void Refresh();
    // Grows each time the dataset reads its rows anew (open, refresh, a
    // detail following its master), so followers can tell a re-read from a move.
    unsigned RowsVersion() const { return rowsVersion_; }

    // Navigation over the visible (filtered) rows.
    int RecordCount() const;
    int RecNo() const;  // 1-based, 0 when empty
    void SetRecNo(int recNo);
    void First();
    void Last();
    void Next();
    void Prior();
    void MoveBy(int distance);
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    bool IsEmpty() const { return RecordCount() == 0 && state_ != TDataSetState::dsInsert; }

    // Editing.
    TDataSetState State() const { return state_; }
    // The current record is being edited or inserted.
    bool Editing() const { return state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert; }
    void Edit();
    void Insert();
    void Append();
    void Post();
    void Cancel();
    void Delete();
    bool Modified() const { return modified_; }
    // Posts when in edit/insert and modified, cancels when unmodified.
    void CheckBrowseMode();
    // Re-reads the current record from its source. Refused on a closed or
    // empty dataset and while the record is being edited or inserted.
    void RefreshRecord();

    // Fields.
    const std::vector<TField*>& Fields() const { return fields_; }
    TField* FieldByName(const QString& name) const;  // raises when missing
    TField* FindField(const QString& name) const;
    TFieldDefs& FieldDefs();
    bool DefaultFields() const { return defaultFields_; }

    bool Locate(const QString& fieldName, const QVariant& value, TLocateOptions options = 0);

    // Filters. The text is parsed when set on an open dataset (a bad text
    // raises and the previous filter stays) and again at each open.
    const QString& Filter() const { return filterText_; }
    void SetFilter(const QString& text);
    bool Filtered() const { return filtered_; }
    void SetFiltered(bool v);
    TFilterOptions FilterOptions() const { return filterOptions_; }
    void SetFilterOptions(TFilterOptions o);

    // Events.
    TDataSetNotifyEvent AfterOpen, AfterClose, AfterPost, AfterDelete, AfterScroll, BeforePost, AfterCancel;
    TDataSetNotifyEvent OnCalcFields, OnNewRecord;
    TFilterRecordEvent OnFilterRecord;

    // Observers (data links).
    void AddObserver(TDataSetObserver* o);
    void RemoveObserver(TDataSetObserver* o);

    // Cell access for views (grids): row is 0-based among the visible rows,
    // a row being inserted included.
    int ViewRowCount() const;
    TCellRef CellAt(int row, const TField* field);
    int CurrentIndex() const { return state_ == TDataSetState::dsInsert ? insertIndex_ : cur_; }

    // Whether required fields are enforced on post, and whether an empty
    // text is stored as null.
    bool CheckRequired = true;
    bool EmptyStringsAsNull = true;

protected:
    // Subclass hooks.
    virtual void InternalOpen() = 0;            // fills store_, fieldDefs_, binds fields
    virtual void InternalPost(bool inserting, const std::vector<TCell>& oldRow, std::vector<TCell>& newRow,
                              const std::vector<bool>& changed);
    virtual void InternalDelete(const std::vector<TCell>& row);
    virtual void InternalRefreshRecord(std::vector<TCell>& row);
    virtual void InternalClose() {}
    // Sets a new record's values before OnNewRecord runs (they count as
    // defaults, not as changes).
    virtual void InitNewRecord() {}
    // Whether posting writes the field (required fields that are not written
    // are not checked).
    virtual bool PostsField(const TField* f) { return !f->ReadOnly && !f->Calculated(); }
    // Raises when an edit of the field could never be stored (called for each
    // value the operator sets; defaults of a new record are not checked).
    virtual void CheckFieldStored(const TField*) {}
    // Whether a refresh reads the rows again from their source (false for a
    // dataset whose rows live only in it).
    virtual bool RefreshRereads() const { return true; }
    // Store columns that identify a row across a re-read (empty: all columns).
    virtual std::vector<int> RowKeyColumns() const { return {}; }
    // Makes the rows visible after InternalOpen filled rows_.
    void ResetRows();
    // Reads the rows anew and goes to the first one (a detail whose master
    // moved). Raises as InternalOpen does; the dataset then shows no rows.
    void Requery();
    // Sets a field's cell in the edit buffer (edit or insert state).
    void SetFieldCell(TField* f, TCell c);
    [[noreturn]] void DatabaseError(const QString& msg) const;
    void CheckActive() const;

    // Matches declared fields to result columns, or creates fields for every
    // column when none is declared. Raises when a declared column is missing
    // or of an incompatible type.
    void BindFields();
    void ClearDefaultFields();

    TRecordStore store_;
    TFieldDefs fieldDefs_;
    std::vector<uint32_t> rows_;  // handles in order

private:
    friend class TField;
    TCellRef FieldCell(const TField* f) const;
    TCellRef StoreCell(uint32_t handle, const TField* f) const;
    void Notify(TDataEvent ev);
    void NotifyLeaving();
    void ClearRows();
    void ToFirstRow();  // without notifying
    void Rebuild(bool keepPosition);
    void ApplyFilter();
    bool AcceptRow(uint32_t handle);
    void CompileFilter();
    const std::vector<uint32_t>& Visible() const { return filteredActive() ? view_ : rows_; }
    bool filteredActive() const { return filtered_ && (filterExpr_ || OnFilterRecord); }
    void SetCursor(int index, bool notify = true);
    uint32_t CurrentHandle() const;
    void BeginEditBuffer(bool fromCurrent);
    void StartInsert(int index);
    void EndEditBuffer();  // back to browse, the edit buffer dropped
    void RunCalcFields(uint32_t handle);
    void SetState(TDataSetState s);
    std::vector<TCell> CalcRow(uint32_t handle);
    // What identifies the current row across a re-read: the values of its key
    // columns, each with the column's name and place.
    struct RowMark {
        struct Cell {
            QString name;
            int column;
            TCell value;
        };
        std::vector<Cell> cells;
    };
    RowMark MarkCurrentRow() const;
    void PositionAfterReopen(const RowMark& mark, int oldIndex);
    // Lets go of every row; the dataset stays active with none.
    void ReleaseRows();
    class RecordScope;
    static constexpr uint32_t kNoRow = UINT32_MAX;
    static constexpr uint32_t kEditRow = UINT32_MAX - 1;
    bool filtering_ = false;
    bool filterOptionsChangedWhileFiltering_ = false;

    std::vector<TField*> fields_;
    bool defaultFields_ = false;
    unsigned rowsVersion_ = 0;
    TDataSetState state_ = TDataSetState::dsInactive;
    std::vector<uint32_t> view_;  // visible handles when filtered
    int cur_ = -1;                 // index into the visible rows
    bool eof_ = true, bof_ = true;

    // Edit buffer of the current record while editing or inserting.
    std::vector<TCell> editRow_, oldRow_;
    std::vector<bool> changed_;
    bool modified_ = false;
    bool inNewRecord_ = false;
    int insertIndex_ = -1;

    // Calculated fields: values of the row being calculated or read.
    std::vector<TCell> calcRow_;
    uint32_t calcHandle_ = UINT32_MAX;
    bool calculating_ = false;

    // The record a filter or calc event is looking at, instead of the current one.
    uint32_t overrideHandle_ = UINT32_MAX;

    QString filterText_;
    bool filtered_ = false;
    TFilterOptions filterOptions_ = 0;
    std::shared_ptr<const TFilterExpression> filterExpr_;
    // The filter the visible rows were matched with, and the rows as they
    // were then: a filter that narrows it is matched on the visible rows.
    struct TViewMatch {
        std::shared_ptr<const TFilterExpression> expr;
        uint64_t storeVersion = 0;
        size_t rows = 0;
        QString text;
        TFilterOptions options = 0;
    };
    TViewMatch viewMatch_;
    // The visible rows of each filter that a run of narrowings went through
    // since the rows last changed, oldest first: going back to one of those
    // filters (Backspace in the filter box) shows its rows again as they
    // were matched.
    struct TEarlierView {
        TViewMatch match;
        std::vector<uint32_t> rows;
    };
    std::vector<TEarlierView> earlierViews_;

    std::vector<TDataSetObserver*> observers_;
};
