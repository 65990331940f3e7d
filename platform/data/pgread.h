// Reading a query's rows from the server a chunk at a time into a column
// store, with progress reports (platform/rtl/progress.h: the rows arrived so
// far) that let the operator cancel a long read.
#pragma once

#include "platform/data/columnstore.h"
#include "platform/data/pgconnection.h"

#include <memory>

// The rows of a read and their description (a result without rows that
// names the columns, their types and origins).
struct TPgRows {
    TPgResultPtr description;
    std::shared_ptr<TColumnRows> rows;
};

// Rows a chunk holds.
inline constexpr int kReadChunkRows = 32768;

// Runs a statement that returns rows and reads them in chunks: in a
// transaction of its own, through a cursor that is closed, and the
// transaction ended, before it returns, so the connection is free for
// anything else afterwards. A statement that cannot be read through a
// cursor (one that writes, or on a connection inside a transaction already)
// is read in one piece. Each chunk's result is copied into the store and let
// go at once. Raises EPgError as Exec does, and EAbort when the operator
// cancelled the read (the server was told to stop).
// With inChunks false the rows are read in one piece (one round trip to the
// server instead of five: for the few rows of a detail query that is read
// again at every move of its master).
TPgRows PgReadRows(TPgConnection& connection, const QByteArray& sql, const std::vector<TPgParamValue>& params,
                   bool inChunks = true);
