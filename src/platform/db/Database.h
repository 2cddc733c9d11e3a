#pragma once
// Encrypted single-file databases over SQLCipher: connections, recordsets,
// transactions, the list of tables and a pool of keyed handles.
//
// Every value reaches a statement as a bound parameter ("?" placeholders).
// Engine errors surface as db::Error whose description() says in Chinese why
// the file could not be read or written (a Chinese desktop's database driver
// describes its errors in Chinese), followed by the engine's own text, so
// callers can show it as the error description.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <stdexcept>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

class Error : public std::runtime_error {
public:
    // An error of the program's own, described as given.
    explicit Error(const QString &description, int code = 0);
    // An error the engine reported with this result code and text: its
    // description is the code's cause (causeText), a line break, then the
    // engine's text.
    static Error fromEngine(int code, const QString &engineText, bool opening = false);
    QString description() const { return m_description; }
    int code() const { return m_code; }
    // The engine's own words (empty for an error of the program's own).
    QString engineText() const { return m_engineText; }

private:
    QString m_description;
    int m_code;
    QString m_engineText;
};

// Extended result codes the causes follow (the engine's own values; this
// engine's header predates the name of the last).
constexpr int kReadonlyMovedCode = 8 | (4 << 8);     // the file was moved or deleted under an open handle
constexpr int kReadonlyDirectoryCode = 8 | (6 << 8); // the file's folder cannot be written (no journal)
constexpr int kTriggerRefusalCode = 19 | (7 << 8);   // a trigger refused the change (RAISE)

// Why the engine could not read or write an account set, in Chinese, by its
// (extended) result code: another program holding the set, a damaged, read-only, full
// or missing file, ... opening tells a failure to open the file (where "not
// a database" means a wrong password as often as a damaged file) from one
// of a statement on a file already open.
QString causeText(int code, bool opening = false);
// Whether the code means another connection holds the file locked.
bool isLockCode(int code);
// Whether the code means the file itself could not be read or written:
// another program holds it, it is damaged, read-only, missing, moved or
// deleted, the disk is full or failed, the rights or the memory lacked. The
// other codes are a statement the engine refused (a field it does not know,
// a value that breaks a rule), which says nothing of the file.
bool isFileFailureCode(int code);

// The engine's result codes that mean the file itself is damaged (a page
// that does not decrypt or does not read as the engine's own).
bool isDamageCode(int code);
// What the user is told of a damaged file: one plain sentence, then the
// engine's own text (the description of an engine error with a damage
// code). Every error raised by a statement on an open file with
// a damage code carries this as its description, so every box that shows a
// description says it.
QString damagedFileText(const QString &engineText);

using Params = QVariantList;

// Which file a path names right now (device and inode): a file replaced under
// the same path (renamed over, deleted and made again) has another identity.
struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    static FileIdentity of(const QString &path);
    bool valid() const { return device != 0 || inode != 0; }
    bool operator==(const FileIdentity &) const = default;
};

// A fully read result: it knows its row count at once (like a client cursor)
// and offers both indexed access and a forward cursor.
class Recordset {
public:
    Recordset() = default;
    Recordset(QStringList columns, QVector<QVariantList> rows);

    int RecordCount() const { return m_rows.size(); }
    int columnCount() const { return m_columns.size(); }
    const QStringList &columns() const { return m_columns; }
    const QVector<QVariantList> &rows() const & { return m_rows; }
    // On a temporary the rows are moved out, so "for (row : conn.query(...).rows())"
    // iterates rows that are still alive.
    QVector<QVariantList> rows() && { return std::move(m_rows); }

    // Column index by name, letter case ignored; -1 when absent.
    int columnIndex(const QString &name) const;
    QVariant value(int row, int column) const;
    QVariant value(int row, const QString &column) const;

    // Forward cursor over the rows.
    bool eof() const { return m_pos >= m_rows.size(); }
    void moveFirst() { m_pos = 0; }
    void moveNext() { ++m_pos; }
    QVariant field(int column) const { return value(m_pos, column); }
    QVariant field(const QString &column) const { return value(m_pos, column); }

private:
    QStringList m_columns;
    QVector<QVariantList> m_rows;
    int m_pos = 0;
};

// One connection to one database file, used by one thread at a time (its
// handle has no mutex of its own). Non-copyable, movable. Its handle
// comes from the pool and goes back to it when the connection closes, unless
// a transaction was left open (the handle is then rolled back and closed).
// When the file at its path has been replaced (another program restored the
// set), the next statement outside a transaction runs on a fresh handle of
// the new file.
class Connection {
public:
    Connection() = default;
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;
    Connection(Connection &&other) noexcept;
    Connection &operator=(Connection &&other) noexcept;

    // Opens an existing file with its password. Throws db::Error with the
    // engine's text when the file is missing, is no database or the password
    // is wrong.
    void open(const QString &path, const QString &password);
    // Creates a new keyed database file; refuses an existing one.
    void create(const QString &path, const QString &password);
    bool isOpen() const { return m_handle != nullptr; }
    void close();
    QString path() const { return m_path; }

    // Runs one statement; returns the number of rows it changed.
    int execute(const QString &sql, const Params &params = {});
    // Runs several statements without parameters (schema scripts).
    void executeScript(const QString &sql);
    Recordset query(const QString &sql, const Params &params = {});
    // Steps through a query's rows, handing each to onRow, and stops as soon
    // as onRow returns false. Returns the column names.
    using RowVisitor = std::function<bool(const QVariantList &row)>;
    QStringList queryEach(const QString &sql, const Params &params, const RowVisitor &onRow);
    // First column of the first row, or an invalid QVariant when no row.
    QVariant scalar(const QString &sql, const Params &params = {});

    void beginTrans();
    void commitTrans();
    void rollbackTrans();
    bool inTransaction() const;

    // Names of the user tables (no views, no engine tables).
    QStringList tableNames();
    bool hasTable(const QString &name);

    sqlite3 *raw() const { return m_handle; }

private:
    void requireOpen() const;
    void followReplacedFile();
    void refuseWriteIfDamaged(sqlite3_stmt *statement) const;
    [[noreturn]] void raise(int rc) const;
    sqlite3 *m_handle = nullptr;
    QString m_path;
    QString m_poolKey;
    quint64 m_epoch = 0;
    FileIdentity m_file;
};

// The keyed-handle pool. Opening a keyed handle costs the key derivation;
// idle handles of a file are kept and reused, as long as the file at the path
// is still the one they were opened on. The pool is never destroyed: it
// outlives every connection, also those that close during exit.
namespace pool {
// Closes every idle handle of the file and makes sure that handles now in use
// are closed instead of returned. Call before the file is copied over,
// restored or deleted.
void closeFile(const QString &path);
// Closes every idle handle of every file.
void closeAll();
// Number of idle handles kept for the file (for tests).
int idleCount(const QString &path);
// How many times the file at path has been seen replaced by another (a
// restore by another program, say) since this program first opened it. It
// looks at the file now, so a replacement that no statement has met yet
// counts as well. A window that shows what it read keeps the number and
// reloads when it changes.
quint64 replacements(const QString &path);
// Marks the file at path, as it is now, damaged: from then on every write
// to it (a write transaction, a statement that changes it) fails with the
// damaged-file text. A statement that meets damage marks the file itself;
// a file put in its place is not marked.
void markDamaged(const QString &path, const QString &engineText);
// Whether the file at path, as it is now, is marked damaged.
bool isDamaged(const QString &path);
// Forgets the marks (for tests).
void clearDamaged();
// While a connection of the file is lent to another thread and comes back to
// the pool when that thread is done (the start-up check's, whose handle has
// every page in memory then), a connection opened on the file that finds no
// idle handle first calls bringBack, once, rather than derive a key for a
// fresh handle whose pages are all still to be read. bringBack may wait for
// the thread, for a bounded time, and return the connection to the pool.
// An empty function withdraws it.
void setReturning(const QString &path, std::function<void()> bringBack);
} // namespace pool

// How long a statement waits for another connection's lock before it fails.
void setBusyTimeoutMs(int ms);
int busyTimeoutMs();

// Called on the thread that waits, each time a statement or an open finds
// the file locked by another connection and sleeps (sleepMs) before it tries
// again; the sleeps of one wait add up to the busy timeout. A bringBack (see
// pool::setReturning) that waits for the thread it lent a connection to
// calls it too, with the longest it waits. The program shows the busy
// pointer with it. Set it only while no other thread uses a connection; an
// empty function withdraws it.
using BusyWaitObserver = std::function<void(int sleepMs)>;
void setBusyWaitObserver(BusyWaitObserver observer);
const BusyWaitObserver &busyWaitObserver();

// The waits of one piece of work share one busy timeout: from
// beginSharedWait() to endSharedWait() on a thread, the sleeps of all its
// statements' waits for another connection's lock add up to the busy timeout
// at most. Work of several statements that meets a lock then waits once and
// fails at once after, rather than waiting the whole timeout again for each
// statement. An observer (setBusyWaitObserver) may begin one at the first
// sleep it is told of; that sleep then counts. Beginning one while one is
// active changes nothing.
void beginSharedWait();
void endSharedWait();
bool sharedWaitActive();
// This thread's shared wait as it stands, so that work nested in other work
// (a command the user gives in a dialog that another command opened) can
// wait on its own and then put the other's back as it was.
struct SharedWaitState {
    bool active = false;
    int slept = 0;
};
SharedWaitState sharedWaitState();
void setSharedWaitState(const SharedWaitState &state);

namespace testing {
// Replaces the sleep of a wait for another connection's lock (for tests: a
// wait of the whole busy timeout without the time passing). An empty
// function brings back the real sleep.
void setLockWaitSleep(std::function<void(int sleepMs)> sleep);
} // namespace testing

// Opens a raw keyed handle outside the pool, with the program's SQL functions
// registered (benchmarks compare against it). The caller closes it with
// sqlite3_close.
sqlite3 *openRawHandle(const QString &path, const QString &password);

// The engine's quick check (PRAGMA quick_check) of the file at path, on a
// keyed handle of its own outside the pool, so that any thread may run it.
// Empty when the file passes. Otherwise the engine's first finding, or the
// text of the error that stopped the check; damaged tells whether that is
// damage (a finding, or an error with a damage code) rather than a check
// that could not run (a lock held beyond the busy timeout, say).
QString quickCheck(const QString &path, const QString &password, bool *damaged);
// The same check on an open handle that no other thread uses meanwhile (a
// pooled connection's, lent to the checking thread: the pages the check
// reads stay in the handle's cache for the lists after it).
QString quickCheck(sqlite3 *handle, bool *damaged);

// Registers iif, format, left, year and month on a handle, and
// amount_cents(x): a stored amount in whole cents as StoredAmount reads it
// and ToCents rounds it (db/Cents.h), for sums that agree with the lists;
// and the aggregate cents_sum(x), which adds such figures as CentsTotal adds
// them (an integer while the sum is whole cents within its range, else a
// real; read back with CentsTotal::ofEngineCents).
void registerJetFunctions(sqlite3 *handle);

} // namespace db
