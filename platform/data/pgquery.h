// Queries, commands and stored-function calls on a TPgConnection.
#pragma once

#include "platform/data/dataset.h"
#include "platform/data/params.h"
#include "platform/data/pgconnection.h"

#include <QStringList>

enum TRefreshOption : unsigned { roAfterInsert = 1, roAfterUpdate = 2 };
using TRefreshOptions = unsigned;

class TPgQuery : public TDataSet {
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

    // The table that posts go to; when empty, the one table the statement reads.
    QString UpdatingTable;
    TRefreshOptions RefreshOptions = 0;
    bool ReadOnly = false;

protected:
    void InternalOpen() override;
    void InternalClose() override;
    void InternalPost(bool inserting, const std::vector<TCell>& oldRow, std::vector<TCell>& newRow,
                      const std::vector<bool>& changed) override;
    void InternalDelete(const std::vector<TCell>& row) override;
    void InternalRefreshRecord(std::vector<TCell>& row) override;
    std::vector<int> RowKeyColumns() const override;
    void Notification(TComponent* component, TOperation operation) override;

private:
    // The table that posts go to, as matched against the open result.
    struct TableInfo {
        unsigned oid = 0;
        QString name;                   // schema-qualified, quoted
        std::vector<QString> column;    // store column -> table column name (empty: not of the table)
        std::vector<unsigned> typeOid;  // store column -> type
        std::vector<int> key;           // store columns of the primary key (empty: none usable)
    };
    const TParsedSql& Parsed();
    std::vector<TPgParamValue> ParamValues(const TParsedSql& p);
    TableInfo& UpdateTable();
    TPgResultPtr ExecWrite(const QByteArray& sql, const std::vector<TPgParamValue>& values, const QString& what);
    QString WhereForRow(const std::vector<TCell>& row, std::vector<TPgParamValue>& values, bool keyOnly) const;

    TPgConnection* connection_ = nullptr;
    QStringList sql_;
    QString parsedText_;
    TParsedSql parsed_;
    TParams params_;
    std::unique_ptr<TableInfo> table_;
    TPgResultPtr result_;  // the open result, for its column origins
};

// A statement that returns no rows.
class TPgSQL : public TComponent {
public:
    explicit TPgSQL(TComponent* owner = nullptr) : TComponent(owner) {}
    QString ClassName() const override { return QStringLiteral("TPgSQL"); }
    TPgConnection* Connection = nullptr;  // set before the connection can go
    QStringList& SQL() { return sql_; }
    TParams& Params();
    TParam& ParamByName(const QString& name) { return Params().ParamByName(name); }
    void Execute();
    int RowsAffected() const { return rowsAffected_; }

private:
    QStringList sql_;
    QString parsedText_;
    TParsedSql parsed_;
    TParams params_;
    int rowsAffected_ = 0;
};

// A call of a stored function: "SELECT f(:a, :b)" with the result in the
// parameter named "result".
class TPgStoredProc : public TComponent {
public:
    explicit TPgStoredProc(TComponent* owner = nullptr) : TComponent(owner) {}
    QString ClassName() const override { return QStringLiteral("TPgStoredProc"); }
    TPgConnection* Connection = nullptr;
    QString StoredProcName;
    QStringList& SQL() { return sql_; }
    TParams& Params() { return params_; }
    TParam& ParamByName(const QString& name) { return params_.ParamByName(name); }
    void ExecProc();

private:
    QStringList sql_;
    TParams params_;
};

// Data source: names a dataset for detail queries and controls.
class TPgDataSource : public TComponent {
public:
    explicit TPgDataSource(TComponent* owner = nullptr) : TComponent(owner) {}
    QString ClassName() const override { return QStringLiteral("TPgDataSource"); }
    TDataSet* DataSet = nullptr;
};

// Maps a PostgreSQL type to the layer's field type.
TFieldType PgTypeToFieldType(unsigned oid, int typmod, int* size);
