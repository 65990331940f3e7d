// Queries, commands and stored-function calls on a TPgConnection, and the
// data source through which a detail query follows its master.
#pragma once

#include "platform/data/dataset.h"
#include "platform/data/pgstatement.h"

#include <QStringList>

enum TRefreshOption : unsigned { roAfterInsert = 1, roAfterUpdate = 2 };
using TRefreshOptions = unsigned;

class TPgDataSource;

// A dataset that follows the dataset of a data source (a detail query).
class IMasterFollower {
public:
    virtual ~IMasterFollower() = default;
    // The master moved, re-read its rows, opened or closed.
    virtual void MasterChanged() = 0;
    // The master is about to leave its record.
    virtual void MasterLeaving() = 0;
    // The data source is going away.
    virtual void MasterSourceGone() = 0;
    virtual TDataSet* FollowerDataSet() = 0;
};

class TPgQuery : public TDataSet, protected TPgStatement, private IMasterFollower {
public:
    explicit TPgQuery(TComponent* owner = nullptr);
    ~TPgQuery() override;
    QString ClassName() const override { return QStringLiteral("TPgQuery"); }

    TPgConnection* Connection() const { return connection_; }
    void SetConnection(TPgConnection* c);

    // The statement as lines; the text sent is the lines joined by line breaks.
    QStringList& SQL() { return sql_; }
    void SetSQL(const QStringList& lines);
    TParams& Params();
    TParam& ParamByName(const QString& name) { return Params().ParamByName(name); }

    // The table that posts go to; when empty, the one table the statement
    // reads. Only result columns that come from this table (by the server's
    // column origin) are written, and a row is found by the table's primary
    // key or a unique key of non-null columns, else by all its columns.
    QString UpdatingTable;
    // Re-read a row through the statement after it was inserted or updated,
    // so joined and computed columns show what the database now holds.
    TRefreshOptions RefreshOptions = 0;
    bool ReadOnly = false;

    // Master/detail. The master's current row gives the values of the linked
    // fields; the query runs again whenever they change, the master re-reads
    // its rows, or it opens; a closed or empty master leaves no rows here.
    // MasterFields and DetailFields are field names separated by ';', paired
    // by position. Each master value goes to the parameter named after the
    // master field, else to the one named after the detail field. With
    // DetailFields empty the detail's names are the master's; with
    // MasterFields empty every parameter named like a master field is linked.
    // A new row takes the master's values into its linked fields.
    void SetMasterSource(TPgDataSource* source);
    TPgDataSource* MasterSource() const { return masterSource_; }
    QString MasterFields;
    QString DetailFields;

protected:
    void InternalOpen() override;
    void InternalClose() override;
    void InternalPost(bool inserting, const std::vector<TCell>& oldRow, std::vector<TCell>& newRow,
                      const std::vector<bool>& changed) override;
    void InternalDelete(const std::vector<TCell>& row) override;
    void InternalRefreshRecord(std::vector<TCell>& row) override;
    void InitNewRecord() override;
    bool PostsField(const TField* f) override;
    void CheckFieldStored(const TField* f) override;
    std::vector<int> RowKeyColumns() const override;
    void Notification(TComponent* component, TOperation operation) override;

private:
    // The table that posts go to, as matched against the open result.
    struct TableInfo {
        QString sql;                    // statement, update table and column
        QString updating;               // origins it was worked out for
        std::vector<std::pair<unsigned, int>> origins;
        unsigned oid = 0;
        QString name;                   // schema-qualified, quoted
        std::vector<QString> column;    // store column -> table column name (empty: not of the table)
        std::vector<unsigned> typeOid;  // store column -> type
        std::vector<int> key;           // store columns of the primary or unique key (empty: none usable)
        std::vector<bool> readable;     // store column -> the role may read the table's column
        bool insteadInsertRule = false; // an insert is rewritten by an INSTEAD rule
    };
    enum class WriteKind { insert, update, remove };
    // One master field and the detail names it feeds.
    struct Link {
        QString master, detail;
    };
    const TParsedSql& Parsed();
    QByteArray InnerStatement();
    std::vector<std::pair<unsigned, int>> ResultOrigins() const;
    // Raises when posts have nowhere to go (or the query is read-only and
    // forWrite is set).
    TableInfo& UpdateTable(bool forWrite = true);
    void LoadTableColumns(TableInfo& info);
    void SeparateSelfJoin(TableInfo& info, const QString& relName, const QString& nspName);
    // Runs one write in a transaction of its own: anything but exactly one
    // row applied rolls back and raises what happened. An update's or
    // delete's `rowWhere` finds the row with the first `whereValues` values.
    TPgResultPtr ExecWrite(WriteKind kind, const TableInfo& t, const QByteArray& sql, const std::vector<TPgParamValue>& values,
                           const QString& rowWhere = {}, size_t whereValues = 0);
    QString WhereForRow(const TableInfo& t, const std::vector<TCell>& row, std::vector<TPgParamValue>& values) const;
    // Reads the row whose `match` columns equal those of `row` through the
    // statement into `row`; false when there is none.
    bool ReadRowThroughStatement(std::vector<TCell>& row, const std::vector<int>& match, bool byKey);
    // The key's columns, else the table's own comparable columns.
    static std::vector<int> MatchColumns(const TableInfo& t);

    // Master/detail.
    TDataSet* MasterDataSet() const;
    std::vector<Link> Links();
    bool MasterHasRow() const;
    std::vector<TCell> MasterKey(const std::vector<Link>& links) const;
    void ApplyMasterValues();
    void MasterChanged() override;
    void MasterLeaving() override;
    void MasterSourceGone() override { masterSource_ = nullptr; }
    TDataSet* FollowerDataSet() override { return this; }

    std::unique_ptr<TableInfo> table_;
    TPgResultPtr result_;  // the open result's description (no rows), for its column origins

    TPgDataSource* masterSource_ = nullptr;
    bool masterHadRow_ = false;         // what the rows were read for
    std::vector<TCell> masterKey_;
    unsigned masterVersion_ = 0;
    bool followingMaster_ = false;
};

// A statement that returns no rows.
class TPgSQL : public TComponent, private TPgStatement {
public:
    explicit TPgSQL(TComponent* owner = nullptr) : TComponent(owner) {}
    QString ClassName() const override { return QStringLiteral("TPgSQL"); }

    // Cleared when the connection goes.
    TPgConnection* Connection() const { return connection_; }
    void SetConnection(TPgConnection* c);

    // The statement as lines; parameters (:name) are kept across changes of
    // the text by name, with their types and values.
    QStringList& SQL() { return sql_; }
    void SetSQL(const QStringList& lines) { sql_ = lines; }
    TParams& Params();
    TParam& ParamByName(const QString& name) { return Params().ParamByName(name); }
    void Execute();
    // Rows inserted, updated or deleted by the last Execute.
    int RowsAffected() const { return rowsAffected_; }

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    int rowsAffected_ = 0;
};

// A call of a stored function through its call statement, for instance
// "SELECT f(:a, :b)" or "SELECT * FROM f(:a, :b)". Parameters are declared
// with their direction: inputs are bound by name; after the call a result
// parameter (ptResult) takes the column of its name or else the first
// column, and output parameters the columns of their names, of the first
// row (null when there is none).
class TPgStoredProc : public TComponent, private TPgStatement {
public:
    explicit TPgStoredProc(TComponent* owner = nullptr) : TComponent(owner) {}
    QString ClassName() const override { return QStringLiteral("TPgStoredProc"); }

    // Cleared when the connection goes.
    TPgConnection* Connection() const { return connection_; }
    void SetConnection(TPgConnection* c);

    // The function as declared: its name, or "name:N" with its overload number.
    QString StoredProcName;
    QString FunctionName() const;
    int Overload() const;  // 0 without a number

    QStringList& SQL() { return sql_; }
    void SetSQL(const QStringList& lines) { sql_ = lines; }
    // The parameters as declared, in their order. Each one the call
    // statement names must be declared (else the call raises).
    TParams& Params() { return params_; }
    TParam& ParamByName(const QString& name) { return Params().ParamByName(name); }
    void ExecProc();

protected:
    void Notification(TComponent* component, TOperation operation) override;
};

// Names a dataset for detail queries (and, in declarations, for controls).
class TPgDataSource : public TComponent, private TDataSetObserver {
public:
    explicit TPgDataSource(TComponent* owner = nullptr) : TComponent(owner) {}
    ~TPgDataSource() override;
    QString ClassName() const override { return QStringLiteral("TPgDataSource"); }

    // Cleared when the dataset goes. Refused when it would link a detail
    // query to itself through its masters.
    TDataSet* DataSet() const { return dataSet_; }
    void SetDataSet(TDataSet* ds);

    // The datasets that follow this source's dataset. Refused when the
    // follower would follow itself through its masters.
    void AddFollower(IMasterFollower* f);
    void RemoveFollower(IMasterFollower* f);

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    void DataEvent(TDataSet* ds, TDataEvent ev) override;
    void LeavingRecord(TDataSet* ds) override;
    // Calls `call` for each follower, also when one of them leaves meanwhile.
    template <class Call>
    void ForEachFollower(Call call);
    TDataSet* dataSet_ = nullptr;
    std::vector<IMasterFollower*> followers_;
};
