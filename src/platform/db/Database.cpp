#include "platform/db/Database.h"
#include "platform/db/Cents.h"

#include <sqlcipher/sqlite3.h>

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <map>
#include <new>
#include <utility>
#include <sys/stat.h>
#include <vector>

namespace db {

FileIdentity FileIdentity::of(const QString &path)
{
    struct stat st;
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {quint64(st.st_dev), quint64(st.st_ino)};
}

static_assert(kReadonlyMovedCode == SQLITE_READONLY_DBMOVED);
static_assert(kTriggerRefusalCode == SQLITE_CONSTRAINT_TRIGGER);

bool isDamageCode(int code)
{
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

bool isLockCode(int code)
{
    const int primary = code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

bool isFileFailureCode(int code)
{
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_FULL:
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
    case SQLITE_NOMEM:
        return true;
    default:
        return false;
    }
}

QString causeText(int code, bool opening)
{
    // The engine's extended codes tell what its primary code does not.
    switch (code) {
    case kReadonlyMovedCode:
        return QStringLiteral("帐套文件已被移走或删除，无法写入。请重新打开帐套。");
    case kReadonlyDirectoryCode:
        return QStringLiteral("帐套文件所在的文件夹是只读的（或没有写入的权限），无法写入帐套。");
    default:
        break;
    }
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("帐套正被其他程序使用，请稍后再试。");
    case SQLITE_NOTADB:
        if (opening)
            return QStringLiteral("该文件不是帐套文件，或帐套的数据库密码不符，或帐套文件已损坏。");
        [[fallthrough]];
    case SQLITE_CORRUPT:
        return QStringLiteral("帐套文件已损坏，请从备份恢复！");
    case SQLITE_READONLY:
        return QStringLiteral("帐套文件或它所在的文件夹是只读的，无法写入。");
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral("没有读写帐套文件的权限。");
    case SQLITE_FULL:
        return QStringLiteral("磁盘已满，无法写入帐套。请腾出磁盘空间后再试。");
    case SQLITE_CANTOPEN:
        return QStringLiteral("找不到帐套文件，或无法打开它（文件可能已被移走、改名或删除）。");
    case SQLITE_IOERR:
        return QStringLiteral("读写帐套文件时发生磁盘错误。");
    case SQLITE_NOMEM:
        return QStringLiteral("内存不足，无法完成操作。");
    case SQLITE_CONSTRAINT:
        return QStringLiteral("数据重复或不符合帐套的约束，没有写入。");
    default:
        return QStringLiteral("帐套的数据库操作失败（帐套的结构可能与本程序不符）。");
    }
}

QString damagedFileText(const QString &engineText)
{
    return causeText(SQLITE_CORRUPT) + QStringLiteral("\r\n") + engineText;
}

Error::Error(const QString &description, int code)
    : std::runtime_error(description.toStdString()), m_description(description), m_code(code)
{
}

Error Error::fromEngine(int code, const QString &engineText, bool opening)
{
    // A refusal the set itself words in Chinese (a trigger's) is its own
    // cause; any other engine text, Chinese names in it or not, follows the
    // cause of its code.
    static const QRegularExpression chinese(QStringLiteral("[\\x{4e00}-\\x{9fff}]"));
    const bool ownWords = code == kTriggerRefusalCode && engineText.contains(chinese);
    Error e(ownWords ? engineText : causeText(code, opening) + QStringLiteral("\r\n") + engineText, code);
    e.m_engineText = engineText;
    return e;
}

// ---------------------------------------------------------------- Recordset

Recordset::Recordset(QStringList columns, QVector<QVariantList> rows)
    : m_columns(std::move(columns)), m_rows(std::move(rows))
{
}

int Recordset::columnIndex(const QString &name) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant Recordset::value(int row, int column) const
{
    if (row < 0 || row >= m_rows.size())
        throw Error(QStringLiteral("BOF 或 EOF 中有一个是“真”，或者当前的记录已被删除，所需的操作要求一个当前的记录。"));
    const QVariantList &r = m_rows[row];
    if (column < 0 || column >= r.size())
        throw Error(QStringLiteral("在对应所需名称或序数的集合中，未找到项目。"));
    return r[column];
}

QVariant Recordset::value(int row, const QString &column) const
{
    return value(row, columnIndex(column));
}

// ---------------------------------------------------------------- pool

namespace {

int g_busyTimeoutMs = 5000;
BusyWaitObserver g_busyWaitObserver;
std::function<void(int)> g_lockWaitSleep;

// The waits of this thread that share one allowance (see beginSharedWait):
// whether they do, and how long they have slept so far.
struct SharedWait {
    bool active = false;
    int slept = 0;
};
thread_local SharedWait t_sharedWait;

// The wait for another connection's lock: short sleeps at first, longer ones
// later, until the time allowed (carried in arg) is spent, as the engine's
// own busy timeout waits; its own so that the program learns of each sleep.
// While this thread's waits share one allowance, the statement waits only
// for what the earlier waits left of it.
int busyWait(void *arg, int count)
{
    static constexpr int kDelays[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    static constexpr int kSteps = int(std::size(kDelays));
    const int timeout = int(reinterpret_cast<std::intptr_t>(arg));
    int waited = 0;
    for (int i = 0; i < std::min(count, kSteps); ++i)
        waited += kDelays[i];
    if (count > kSteps)
        waited += kDelays[kSteps - 1] * (count - kSteps);
    int delay = kDelays[std::min(count, kSteps - 1)];
    if (waited + delay > timeout) {
        delay = timeout - waited;
        if (delay <= 0)
            return 0;
    }
    if (t_sharedWait.active) {
        const int left = timeout - t_sharedWait.slept;
        if (left <= 0)
            return 0;
        delay = std::min(delay, left);
    }
    // The observer may begin a shared wait: this sleep is then its first.
    if (g_busyWaitObserver)
        g_busyWaitObserver(delay);
    if (g_lockWaitSleep)
        g_lockWaitSleep(delay);
    else
        sqlite3_sleep(delay);
    if (t_sharedWait.active)
        t_sharedWait.slept += delay;
    return 1;
}

// Makes a handle wait for another connection's lock as the setting says.
void setBusyWait(sqlite3 *h)
{
    if (g_busyTimeoutMs > 0)
        sqlite3_busy_handler(h, busyWait, reinterpret_cast<void *>(std::intptr_t(g_busyTimeoutMs)));
    else
        sqlite3_busy_handler(h, nullptr, nullptr);
}

// Pages kept in memory per handle (negative: KiB). Every page read from the
// file is decrypted and checked; ten years of books fit in this.
const char kCacheSizeSql[] = "PRAGMA cache_size=-32768;";

struct IdleHandle {
    sqlite3 *handle = nullptr;
    FileIdentity file;
};

struct FilePool {
    QString password;
    std::vector<IdleHandle> idle;
    quint64 epoch = 1;
    // Brings back a connection lent to another thread (see setReturning).
    std::function<void()> returning;
    // The file last seen at the path, and how often another took its place.
    FileIdentity seen;
    quint64 replaced = 0;
    // The file found damaged, and the engine's account of it.
    FileIdentity damaged;
    QString damageText;
};

void noteIdentity(FilePool &fp, const FileIdentity &now)
{
    if (!now.valid())
        return;
    if (fp.seen.valid() && !(fp.seen == now))
        ++fp.replaced;
    fp.seen = now;
}

// The pool lives until the process ends: it is made on first use and never
// destroyed, so no connection that outlives main() (a global one, say) can
// reach a freed pool. At exit its idle handles are closed; connections that
// close after that close their handles themselves.
struct Pools {
    std::map<QString, FilePool> files;
    bool shutDown = false;
};

Pools *g_pools = nullptr;

void closeHandle(sqlite3 *h)
{
    if (h)
        sqlite3_close_v2(h);
}

void shutDownPools()
{
    for (auto &[key, fp] : g_pools->files) {
        for (const IdleHandle &i : fp.idle)
            closeHandle(i.handle);
        fp.idle.clear();
        ++fp.epoch;
    }
    g_pools->shutDown = true;
}

Pools &allPools()
{
    if (!g_pools) {
        g_pools = new Pools;
        std::atexit(shutDownPools);
    }
    return *g_pools;
}

std::map<QString, FilePool> &pools() { return allPools().files; }

QString poolKeyFor(const QString &path)
{
    QFileInfo fi(path);
    QString canon = fi.canonicalFilePath();
    if (!canon.isEmpty())
        return canon;
    // A file that is gone (or not there yet) keys by its folder's canonical
    // path, so closeFile after a removal still finds the file's handles.
    const QString folder = QFileInfo(fi.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? fi.absoluteFilePath() : folder + QLatin1Char('/') + fi.fileName();
}

QString engineText(sqlite3 *h)
{
    return QString::fromUtf8(sqlite3_errmsg(h));
}

// The error of a statement on an open handle. Damage is said plainly, and
// the file the handle reads is marked, so nothing more is written to it.
Error engineError(sqlite3 *h, int rc)
{
    const QString text = engineText(h);
    const char *name = sqlite3_db_filename(h, "main");
    const QString file = name ? QString::fromUtf8(name) : QString();
    if (isDamageCode(rc) && !file.isEmpty())
        pool::markDamaged(file, text);
    // A handle that is open and cannot open a file now could not make the
    // journal beside the set: said so when no file can be made in the set's
    // folder (it is read-only, or its rights forbid it).
    if ((rc & 0xff) == SQLITE_CANTOPEN && !file.isEmpty() && QFileInfo::exists(file)) {
        QTemporaryFile probe(QFileInfo(file).absolutePath() + QStringLiteral("/.zf-write-probe-XXXXXX"));
        if (!probe.open())
            rc = kReadonlyDirectoryCode;
    }
    return Error::fromEngine(rc, text);
}

// Opens and keys a handle, then reads once so that a wrong key or a file that
// is no database fails here with the engine's text.
sqlite3 *openKeyed(const QString &path, const QString &password, bool create)
{
    sqlite3 *h = nullptr;
    // A handle serves one connection at a time, and a connection is used by
    // one thread at a time: the engine's own per-handle mutex is left out
    // (every call would take and give it back for nothing).
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    QByteArray p = path.toUtf8();
    int rc = sqlite3_open_v2(p.constData(), &h, flags, nullptr);
    if (rc != SQLITE_OK) {
        QString text = h ? engineText(h) : QStringLiteral("unable to open database file");
        closeHandle(h);
        throw Error::fromEngine(rc, text, true);
    }
    // Extended codes: the cause of a failure follows them (a file moved
    // away, a trigger's refusal).
    sqlite3_extended_result_codes(h, 1);
    // Set before the key and the first read: opening while another program
    // commits waits for it like every later statement does.
    setBusyWait(h);
    // The key goes in as a bound-free pragma; its text is escaped for the
    // quoted literal, never shown.
    QString escaped = password;
    escaped.replace(QLatin1Char('\''), QLatin1String("''"));
    QByteArray keySql = QStringLiteral("PRAGMA key = '%1';").arg(escaped).toUtf8();
    char *err = nullptr;
    rc = sqlite3_exec(h, keySql.constData(), nullptr, nullptr, &err);
    sqlite3_free(err);
    keySql.fill('\0');
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(h, "SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(h, "PRAGMA journal_mode=DELETE;", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(h, kCacheSizeSql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        QString text = engineText(h);
        closeHandle(h);
        throw Error::fromEngine(rc, text, true);
    }
    registerJetFunctions(h);
    return h;
}

// Makes the pool serve handles keyed with password, after a keyed open with
// it has succeeded. Handles keyed with another password, idle or still in
// use, never come back into the pool: a handle keyed with the right password
// must not later answer an open that gives a wrong one.
void adoptPassword(FilePool &fp, const QString &password)
{
    if (fp.password == password)
        return;
    for (const IdleHandle &i : fp.idle)
        closeHandle(i.handle);
    fp.idle.clear();
    ++fp.epoch;
    fp.password = password;
}

} // namespace

void setBusyTimeoutMs(int ms) { g_busyTimeoutMs = ms; }
int busyTimeoutMs() { return g_busyTimeoutMs; }
void setBusyWaitObserver(BusyWaitObserver observer) { g_busyWaitObserver = std::move(observer); }
const BusyWaitObserver &busyWaitObserver() { return g_busyWaitObserver; }

void beginSharedWait()
{
    if (!t_sharedWait.active)
        t_sharedWait = SharedWait{true, 0};
}

void endSharedWait() { t_sharedWait = SharedWait{}; }
bool sharedWaitActive() { return t_sharedWait.active; }
SharedWaitState sharedWaitState() { return {t_sharedWait.active, t_sharedWait.slept}; }
void setSharedWaitState(const SharedWaitState &state) { t_sharedWait = SharedWait{state.active, state.slept}; }

namespace testing {
void setLockWaitSleep(std::function<void(int sleepMs)> sleep) { g_lockWaitSleep = std::move(sleep); }
} // namespace testing

sqlite3 *openRawHandle(const QString &path, const QString &password)
{
    return openKeyed(path, password, false);
}

QString quickCheck(const QString &path, const QString &password, bool *damaged)
{
    *damaged = false;
    sqlite3 *h = nullptr;
    try {
        h = openKeyed(path, password, false);
    } catch (const Error &e) {
        *damaged = isDamageCode(e.code());
        return e.engineText().isEmpty() ? e.description() : e.engineText();
    }
    const QString finding = quickCheck(h, damaged);
    closeHandle(h);
    return finding;
}

QString quickCheck(sqlite3 *h, bool *damaged)
{
    *damaged = false;
    sqlite3_stmt *st = nullptr;
    QString finding;
    int rc = sqlite3_prepare_v2(h, "PRAGMA quick_check", -1, &st, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(st, 0));
        finding = text ? QString::fromUtf8(text) : QString();
        if (finding.compare(QLatin1String("ok"), Qt::CaseInsensitive) == 0)
            finding.clear();
        *damaged = !finding.isEmpty();
    } else {
        finding = engineText(h);
        *damaged = isDamageCode(rc);
    }
    sqlite3_finalize(st);
    return finding;
}

namespace pool {

void closeFile(const QString &path)
{
    auto it = pools().find(poolKeyFor(path));
    if (it == pools().end())
        return;
    for (const IdleHandle &i : it->second.idle)
        closeHandle(i.handle);
    it->second.idle.clear();
    ++it->second.epoch;
}

void closeAll()
{
    for (auto &[key, fp] : pools()) {
        for (const IdleHandle &i : fp.idle)
            closeHandle(i.handle);
        fp.idle.clear();
        ++fp.epoch;
    }
}

int idleCount(const QString &path)
{
    auto it = pools().find(poolKeyFor(path));
    return it == pools().end() ? 0 : int(it->second.idle.size());
}

quint64 replacements(const QString &path)
{
    FilePool &fp = pools()[poolKeyFor(path)];
    noteIdentity(fp, FileIdentity::of(path));
    return fp.replaced;
}

void markDamaged(const QString &path, const QString &engineText)
{
    const FileIdentity file = FileIdentity::of(path);
    if (!file.valid())
        return;
    FilePool &fp = pools()[poolKeyFor(path)];
    fp.damaged = file;
    fp.damageText = engineText;
}

bool isDamaged(const QString &path)
{
    auto it = pools().find(poolKeyFor(path));
    return it != pools().end() && it->second.damaged.valid() && it->second.damaged == FileIdentity::of(path);
}

void setReturning(const QString &path, std::function<void()> bringBack)
{
    pools()[poolKeyFor(path)].returning = std::move(bringBack);
}

void clearDamaged()
{
    for (auto &[key, fp] : pools()) {
        fp.damaged = {};
        fp.damageText.clear();
    }
}

} // namespace pool

// ---------------------------------------------------------------- Connection

Connection::~Connection() { close(); }

Connection::Connection(Connection &&o) noexcept
    : m_handle(o.m_handle), m_path(std::move(o.m_path)), m_poolKey(std::move(o.m_poolKey)), m_epoch(o.m_epoch),
      m_file(o.m_file)
{
    o.m_handle = nullptr;
}

Connection &Connection::operator=(Connection &&o) noexcept
{
    if (this != &o) {
        close();
        m_handle = o.m_handle;
        m_path = std::move(o.m_path);
        m_poolKey = std::move(o.m_poolKey);
        m_epoch = o.m_epoch;
        m_file = o.m_file;
        o.m_handle = nullptr;
    }
    return *this;
}

void Connection::open(const QString &path, const QString &password)
{
    close();
    if (path.trimmed().isEmpty() || !QFileInfo(path).isFile())
        throw Error::fromEngine(SQLITE_CANTOPEN, QStringLiteral("unable to open database file"), true);
    const QString key = poolKeyFor(path);
    FilePool &fp = pools()[key];
    if (fp.idle.empty() && fp.returning && fp.password == password) {
        // Called once: when it gives up waiting, later opens do not wait.
        const std::function<void()> bringBack = std::exchange(fp.returning, {});
        bringBack();
    }
    // Read before any open: a file replaced right after this is noticed at
    // the next statement, never taken for the old one.
    const FileIdentity file = FileIdentity::of(path);
    noteIdentity(fp, file);
    // Handles of a file that has since been replaced (a restore by another
    // program, say) still read the old one: they are closed, not handed out.
    std::erase_if(fp.idle, [&](const IdleHandle &i) {
        if (i.file == file)
            return false;
        closeHandle(i.handle);
        return true;
    });
    if (fp.password == password && !fp.idle.empty()) {
        m_handle = fp.idle.back().handle;
        fp.idle.pop_back();
        // The wait for another connection's lock follows the current setting.
        setBusyWait(m_handle);
    } else {
        // A fresh keyed open proves the password; only then may the pool
        // follow it.
        m_handle = openKeyed(path, password, false);
        adoptPassword(fp, password);
    }
    m_path = path;
    m_poolKey = key;
    m_epoch = fp.epoch;
    m_file = file;
}

void Connection::create(const QString &path, const QString &password)
{
    close();
    if (QFileInfo::exists(path))
        throw Error(QStringLiteral("file already exists: %1").arg(path), SQLITE_CANTOPEN);
    sqlite3 *h = openKeyed(path, password, true);
    m_handle = h;
    m_path = path;
    m_poolKey = poolKeyFor(path);
    FilePool &fp = pools()[m_poolKey];
    adoptPassword(fp, password);
    m_epoch = fp.epoch;
    m_file = FileIdentity::of(path);
    noteIdentity(fp, m_file);
}

void Connection::close()
{
    if (!m_handle)
        return;
    sqlite3 *h = m_handle;
    m_handle = nullptr;
    auto it = pools().find(m_poolKey);
    const bool clean = sqlite3_get_autocommit(h) != 0;
    if (clean && !allPools().shutDown && it != pools().end() && it->second.epoch == m_epoch) {
        it->second.idle.push_back({h, m_file});
    } else {
        if (!clean)
            sqlite3_exec(h, "ROLLBACK;", nullptr, nullptr, nullptr);
        closeHandle(h);
    }
}

void Connection::requireOpen() const
{
    if (!m_handle)
        throw Error(QStringLiteral("对象关闭时，不允许操作。"));
}

void Connection::followReplacedFile()
{
    requireOpen();
    // Inside a transaction the handle stays with its file: the transaction
    // ends there (or fails there) as a whole.
    if (sqlite3_get_autocommit(m_handle) == 0)
        return;
    const FileIdentity now = FileIdentity::of(m_path);
    if (!now.valid() || now == m_file)
        return;
    auto it = pools().find(m_poolKey);
    if (it == pools().end())
        return;
    sqlite3 *fresh = openKeyed(m_path, it->second.password, false);
    closeHandle(m_handle);
    m_handle = fresh;
    m_file = now;
    noteIdentity(it->second, now);
}

void Connection::refuseWriteIfDamaged(sqlite3_stmt *statement) const
{
    auto it = pools().find(m_poolKey);
    if (it == pools().end() || !it->second.damaged.valid() || !(it->second.damaged == m_file))
        return;
    if (statement && sqlite3_stmt_readonly(statement))
        return;
    throw Error::fromEngine(SQLITE_CORRUPT, it->second.damageText);
}

void Connection::raise(int rc) const { throw engineError(m_handle, rc); }

namespace {

struct Statement {
    sqlite3_stmt *stmt = nullptr;
    ~Statement() { sqlite3_finalize(stmt); }
};

void bindAll(sqlite3 *h, sqlite3_stmt *st, const Params &params)
{
    const int expected = sqlite3_bind_parameter_count(st);
    if (expected != params.size())
        throw Error(QStringLiteral("statement expects %1 values, %2 given").arg(expected).arg(params.size()));
    for (int i = 0; i < params.size(); ++i) {
        const QVariant &v = params[i];
        int rc;
        const int idx = i + 1;
        if (!v.isValid() || v.isNull()) {
            rc = sqlite3_bind_null(st, idx);
        } else {
            switch (v.metaType().id()) {
            case QMetaType::Bool:
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::Long:
            case QMetaType::LongLong:
            case QMetaType::Short:
            case QMetaType::UShort:
                rc = sqlite3_bind_int64(st, idx, v.toLongLong());
                break;
            case QMetaType::ULongLong:
                rc = sqlite3_bind_int64(st, idx, qint64(v.toULongLong()));
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(st, idx, v.toDouble());
                break;
            case QMetaType::QDate: {
                QByteArray t = v.toDate().toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
                rc = sqlite3_bind_text(st, idx, t.constData(), t.size(), SQLITE_TRANSIENT);
                break;
            }
            case QMetaType::QByteArray: {
                QByteArray b = v.toByteArray();
                rc = sqlite3_bind_blob(st, idx, b.constData(), b.size(), SQLITE_TRANSIENT);
                break;
            }
            default: {
                QByteArray t = v.toString().toUtf8();
                rc = sqlite3_bind_text(st, idx, t.constData(), t.size(), SQLITE_TRANSIENT);
                break;
            }
            }
        }
        if (rc != SQLITE_OK)
            throw engineError(h, rc);
    }
}

QVariant columnValue(sqlite3_stmt *st, int c)
{
    switch (sqlite3_column_type(st, c)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(st, c)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(st, c));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, c)),
                                          sqlite3_column_bytes(st, c)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(st, c)),
                                   sqlite3_column_bytes(st, c)));
    default:
        return QVariant();
    }
}

// "left" is a join keyword to the engine, so a call left(text, n) cannot be
// parsed as written; outside quoted text it is sent as jet_left(text, n).
QString rewriteLeftCalls(const QString &sql)
{
    if (!sql.contains(QLatin1String("left"), Qt::CaseInsensitive))
        return sql;
    QString out;
    out.reserve(sql.size() + 8);
    QChar quote;
    for (int i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (!quote.isNull()) {
            out += c;
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('[')) {
            quote = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            out += c;
            continue;
        }
        const bool wordStart = i == 0 || !(sql[i - 1].isLetterOrNumber() || sql[i - 1] == QLatin1Char('_'));
        if (wordStart && sql.mid(i, 4).compare(QLatin1String("left"), Qt::CaseInsensitive) == 0) {
            int j = i + 4;
            while (j < sql.size() && sql[j].isSpace())
                ++j;
            if (j < sql.size() && sql[j] == QLatin1Char('(')
                && !(i + 4 < sql.size() && (sql[i + 4].isLetterOrNumber() || sql[i + 4] == QLatin1Char('_')))) {
                out += QLatin1String("jet_left");
                i += 3;
                continue;
            }
        }
        out += c;
    }
    return out;
}

// BEGIN, COMMIT, ROLLBACK and END: they change nothing by themselves.
bool isTransactionControl(const QString &sql)
{
    static const QRegularExpression re(QStringLiteral("^\\s*(BEGIN|COMMIT|ROLLBACK|END)\\b[^;]*;?\\s*$"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(sql).hasMatch();
}

void prepare(sqlite3 *h, const QString &sql, Statement &s)
{
    QByteArray text = rewriteLeftCalls(sql).toUtf8();
    const char *tail = nullptr;
    int rc = sqlite3_prepare_v2(h, text.constData(), text.size(), &s.stmt, &tail);
    if (rc != SQLITE_OK)
        throw engineError(h, rc);
    // Only the first statement of the text would run; a second one must not
    // be dropped silently (executeScript runs several).
    const char *end = text.constData() + text.size();
    while (tail && tail < end && (*tail == ' ' || *tail == '\n' || *tail == '\r' || *tail == '\t' || *tail == ';'))
        ++tail;
    if (tail && tail < end) {
        sqlite3_stmt *next = nullptr;
        const int used = int(tail - text.constData());
        rc = sqlite3_prepare_v2(h, tail, text.size() - used, &next, nullptr);
        const bool more = rc != SQLITE_OK || next != nullptr;
        sqlite3_finalize(next);
        if (more)
            throw Error(QStringLiteral("一条命令只能包含一个 SQL 语句"));
    }
}

} // namespace

int Connection::execute(const QString &sql, const Params &params)
{
    followReplacedFile();
    Statement s;
    prepare(m_handle, sql, s);
    if (!s.stmt)
        return 0;
    refuseWriteIfDamaged(s.stmt);
    bindAll(m_handle, s.stmt, params);
    int rc;
    while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        raise(rc);
    return sqlite3_changes(m_handle);
}

void Connection::executeScript(const QString &sql)
{
    followReplacedFile();
    QByteArray text = sql.toUtf8();
    if (!isTransactionControl(sql)) {
        // A script that changes the file is refused on a damaged one; the
        // first statement tells (schema and index scripts write from the
        // first).
        Statement first;
        if (sqlite3_prepare_v2(m_handle, text.constData(), text.size(), &first.stmt, nullptr) == SQLITE_OK)
            refuseWriteIfDamaged(first.stmt);
    }
    char *err = nullptr;
    int rc = sqlite3_exec(m_handle, text.constData(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        sqlite3_free(err);
        raise(rc);
    }
}

Recordset Connection::query(const QString &sql, const Params &params)
{
    QVector<QVariantList> rows;
    QStringList columns = queryEach(sql, params, [&rows](const QVariantList &row) {
        rows << row;
        return true;
    });
    return Recordset(std::move(columns), std::move(rows));
}

QStringList Connection::queryEach(const QString &sql, const Params &params, const RowVisitor &onRow)
{
    followReplacedFile();
    Statement s;
    prepare(m_handle, sql, s);
    if (!s.stmt)
        return {};
    refuseWriteIfDamaged(s.stmt);
    bindAll(m_handle, s.stmt, params);
    QStringList columns;
    const int n = sqlite3_column_count(s.stmt);
    for (int c = 0; c < n; ++c)
        columns << QString::fromUtf8(sqlite3_column_name(s.stmt, c));
    int rc;
    while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW) {
        QVariantList row;
        row.reserve(n);
        for (int c = 0; c < n; ++c)
            row << columnValue(s.stmt, c);
        if (!onRow(row))
            return columns;
    }
    if (rc != SQLITE_DONE)
        raise(rc);
    return columns;
}

QVariant Connection::scalar(const QString &sql, const Params &params)
{
    Recordset rs = query(sql, params);
    if (rs.RecordCount() == 0 || rs.columnCount() == 0)
        return {};
    return rs.value(0, 0);
}

void Connection::beginTrans()
{
    // IMMEDIATE takes the write lock at once: two connections never both hold
    // a read lock while waiting to write (a lock-upgrade deadlock).
    requireOpen();
    if (!inTransaction()) {
        // A write transaction on a damaged file would only spread the damage.
        refuseWriteIfDamaged(nullptr);
        executeScript(QStringLiteral("BEGIN IMMEDIATE;"));
    }
    else
        throw Error(QStringLiteral("cannot start a transaction within a transaction"));
}

void Connection::commitTrans()
{
    requireOpen();
    executeScript(QStringLiteral("COMMIT;"));
}

void Connection::rollbackTrans()
{
    requireOpen();
    if (inTransaction())
        executeScript(QStringLiteral("ROLLBACK;"));
}

bool Connection::inTransaction() const
{
    return m_handle && sqlite3_get_autocommit(m_handle) == 0;
}

QStringList Connection::tableNames()
{
    Recordset rs = query(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name"));
    QStringList names;
    for (const auto &row : rs.rows())
        names << row.value(0).toString();
    return names;
}

bool Connection::hasTable(const QString &name)
{
    const QString wanted = name.trimmed().toLower();
    for (const QString &t : tableNames())
        if (t.trimmed().toLower() == wanted)
            return true;
    return false;
}

// ---------------------------------------------------------------- functions

namespace {

QString valueText(sqlite3_value *v)
{
    const unsigned char *t = sqlite3_value_text(v);
    return t ? QString::fromUtf8(reinterpret_cast<const char *>(t), sqlite3_value_bytes(v)) : QString();
}

// Reads a day from a stored value: 'yyyy-mm-dd' text (months and days with or
// without their leading zero, '/' also accepted, a time part ignored).
QDate valueDate(sqlite3_value *v)
{
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{4})[-/](\\d{1,2})[-/](\\d{1,2})"));
    QRegularExpressionMatch m = re.match(valueText(v));
    if (!m.hasMatch())
        return {};
    return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}

void resultText(sqlite3_context *ctx, const QString &s)
{
    QByteArray b = s.toUtf8();
    sqlite3_result_text(ctx, b.constData(), b.size(), SQLITE_TRANSIENT);
}

void fnIif(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    bool cond = sqlite3_value_type(argv[0]) != SQLITE_NULL && sqlite3_value_double(argv[0]) != 0.0;
    if (sqlite3_value_type(argv[0]) == SQLITE_TEXT) {
        const QString t = valueText(argv[0]).trimmed();
        bool ok = false;
        double d = t.toDouble(&ok);
        cond = ok ? d != 0.0 : (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0);
    }
    sqlite3_result_value(ctx, cond ? argv[1] : argv[2]);
}

void fnFormat(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString fmt = valueText(argv[1]).toLower();
    if (fmt == QLatin1String("yyyy-mm-dd")) {
        QDate d = valueDate(argv[0]);
        if (d.isValid())
            resultText(ctx, d.toString(QStringLiteral("yyyy-MM-dd")));
        else
            sqlite3_result_value(ctx, argv[0]);
        return;
    }
    if (fmt == QLatin1String("0.00")) {
        bool ok = true;
        double d = sqlite3_value_type(argv[0]) == SQLITE_TEXT ? valueText(argv[0]).trimmed().toDouble(&ok)
                                                                : sqlite3_value_double(argv[0]);
        if (!ok) {
            sqlite3_result_value(ctx, argv[0]);
            return;
        }
        resultText(ctx, FormatCents(d));
        return;
    }
    resultText(ctx, valueText(argv[0]));
}

// amount_cents(x): a stored amount in whole cents, read as every list reads
// it (StoredAmount: a text by the number it begins with, "1.005元" is 101),
// so that a sum of it is the sum the lists show. Null stays null; an amount
// beyond whole cents' range comes back as its value times 100.
void fnAmountCents(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    double value = 0.0;
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL:
        sqlite3_result_null(ctx);
        return;
    case SQLITE_INTEGER: {
        // A whole number of at most 15 digits is its own 15-digit text; a
        // longer one is read as the double the lists read, rounded to 15
        // digits as they round it.
        const sqlite3_int64 whole = sqlite3_value_int64(argv[0]);
        constexpr sqlite3_int64 limit = 1000000000000000LL; // 10^15
        if (whole > -limit && whole < limit) {
            sqlite3_result_int64(ctx, whole * 100);
            return;
        }
        value = double(whole);
        break;
    }
    case SQLITE_FLOAT:
        value = sqlite3_value_double(argv[0]);
        break;
    default:
        value = LeadingNumber(valueText(argv[0]));
        break;
    }
    qint64 cents = 0;
    if (AmountCents(value, cents))
        sqlite3_result_int64(ctx, cents);
    else
        sqlite3_result_double(ctx, value * 100.0);
}

// cents_sum(x): the sum of figures in cents (amount_cents' results, or
// cents a table keeps), as CentsTotal adds them: an integer while the sum is
// whole cents within its range, else a real (where sum() would fail with an
// integer overflow, or be read past the integer's range). Null when no value
// is summed.
struct CentsSum {
    bool started;
    CentsTotal total;
};

void fnCentsSumStep(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const int type = sqlite3_value_type(argv[0]);
    if (type == SQLITE_NULL)
        return;
    auto *sum = static_cast<CentsSum *>(sqlite3_aggregate_context(ctx, sizeof(CentsSum)));
    if (!sum)
        return;
    if (!sum->started)
        new (sum) CentsSum{true, CentsTotal()};
    if (type == SQLITE_INTEGER)
        sum->total.addCents(sqlite3_value_int64(argv[0]));
    else
        sum->total += CentsTotal::ofEngineCents(sqlite3_value_double(argv[0]));
}

void fnCentsSumFinal(sqlite3_context *ctx)
{
    auto *sum = static_cast<CentsSum *>(sqlite3_aggregate_context(ctx, 0));
    if (!sum || !sum->started) {
        sqlite3_result_null(ctx);
        return;
    }
    if (sum->total.isExact())
        sqlite3_result_int64(ctx, sum->total.cents());
    else
        sqlite3_result_double(ctx, sum->total.value() * 100.0);
}

void fnLeft(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    resultText(ctx, valueText(argv[0]).left(qMax(0, sqlite3_value_int(argv[1]))));
}

void fnDatePart(sqlite3_context *ctx, sqlite3_value *v, bool year)
{
    QDate d = valueDate(v);
    if (!d.isValid()) {
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3_result_int(ctx, year ? d.year() : d.month());
}

void fnYear(sqlite3_context *ctx, int, sqlite3_value **argv) { fnDatePart(ctx, argv[0], true); }
void fnMonth(sqlite3_context *ctx, int, sqlite3_value **argv) { fnDatePart(ctx, argv[0], false); }

} // namespace

void registerJetFunctions(sqlite3 *h)
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function(h, "iif", 3, flags, nullptr, fnIif, nullptr, nullptr);
    sqlite3_create_function(h, "format", 2, flags, nullptr, fnFormat, nullptr, nullptr);
    sqlite3_create_function(h, "jet_left", 2, flags, nullptr, fnLeft, nullptr, nullptr);
    sqlite3_create_function(h, "amount_cents", 1, flags, nullptr, fnAmountCents, nullptr, nullptr);
    sqlite3_create_function(h, "cents_sum", 1, flags, nullptr, nullptr, fnCentsSumStep, fnCentsSumFinal);
    sqlite3_create_function(h, "year", 1, flags, nullptr, fnYear, nullptr, nullptr);
    sqlite3_create_function(h, "month", 1, flags, nullptr, fnMonth, nullptr, nullptr);
}

} // namespace db

// ---------------------------------------------------------------- shared with the forward reader

#include "platform/db/ForwardReader.h"

namespace db::detail {

sqlite3_stmt *prepareBound(sqlite3 *handle, const QString &sql, const Params &params)
{
    Statement s;
    prepare(handle, sql, s);
    if (s.stmt)
        bindAll(handle, s.stmt, params);
    sqlite3_stmt *st = s.stmt;
    s.stmt = nullptr;
    return st;
}

QVariant columnVariant(sqlite3_stmt *stmt, int column) { return columnValue(stmt, column); }

Error stepError(sqlite3 *handle, int rc) { return engineError(handle, rc); }

} // namespace db::detail
