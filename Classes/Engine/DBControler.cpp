/*
 * Keeps one player record (money, stage, points) in an SQLite file. CreateDatabase opens the file
 * into the static handle gDB, which every instance and both free helpers share, then checks
 * TB_USER and sets aside an unreadable file, or adds the table or row as needed. SaveUserInfo and
 * ClearUserInfo write through updateUser, so CreateDatabase must have succeeded first; otherwise
 * they log and write nothing.
 */
#include "DBControler.h"

#include <sqlite3.h>

#include <filesystem>
#include <mutex>
#include <system_error>

#include "Log.h"
#include "Paths.h"

namespace {

// Guards only the making and forgetting of the instance; calls that use gDB take no lock.
std::mutex g_instanceMutex;
DBControler* g_instance = nullptr;

enum class TableState { Ready, Empty, Missing, NotADatabase, Failed };

// What the open file holds: the table with its record, the table without a row, no table, or
// something that is not a database at all.
TableState inspect(sqlite3* db) {
    sqlite3_stmt* stmt = nullptr;
    const int rc = sqlite3_prepare_v2(db, "SELECT count(*) FROM TB_USER", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        // Masking with 0xff turns extended result codes into their primary code, so extended
        // corrupt codes still count as corrupt here.
        const int code = sqlite3_errcode(db) & 0xff;
        if (code == SQLITE_NOTADB || code == SQLITE_CORRUPT) return TableState::NotADatabase;
        // Preparing fails this way when the table does not exist.
        return rc == SQLITE_ERROR ? TableState::Missing : TableState::Failed;
    }
    TableState state = TableState::Failed;
    if (sqlite3_step(stmt) == SQLITE_ROW) {
        // A count above zero means the record exists; a count of 0 gives Empty, and CreateDatabase
        // then inserts the zero row.
        state = sqlite3_column_int64(stmt, 0) > 0 ? TableState::Ready : TableState::Empty;
    } else {
        const int code = sqlite3_errcode(db) & 0xff;
        if (code == SQLITE_NOTADB || code == SQLITE_CORRUPT) state = TableState::NotADatabase;
    }
    sqlite3_finalize(stmt);
    return state;
}

// Runs the UPDATE of the whole record with the three values bound.
void updateUser(sqlite3* db, int32_t money, int32_t stage, int32_t point) {
    if (!db) {
        tv::log("DBControler: no open database; the player record is not saved");
        return;
    }
    sqlite3_stmt* stmt = nullptr;
    // There is no WHERE clause, so every row is updated; CreateDatabase leaves one row, which is
    // the record.
    if (sqlite3_prepare_v2(db, "UPDATE TB_USER SET MONEY=?, STAGE=?, POINT=?", -1, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return;
    }
    sqlite3_bind_int(stmt, 1, money);
    sqlite3_bind_int(stmt, 2, stage);
    sqlite3_bind_int(stmt, 3, point);
    if (sqlite3_step(stmt) != SQLITE_DONE) tv::log("Error");
    sqlite3_finalize(stmt);
}

}  // namespace

sqlite3* DBControler::gDB = nullptr;

DBControler* DBControler::sharedDBManager() {
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    if (!g_instance) g_instance = new DBControler();
    return g_instance;
}

sqlite3* DBControler::sharedSqllite() { return gDB; }

std::string DBControler::databasePath() { return platform::dataDir() + "/" + kFileName; }

DBControler::~DBControler() { closeConnection(); }

void DBControler::resetForTesting() {
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    // Deleting the instance already closes the connection in its destructor, so the
    // closeConnection call below finds gDB null and does nothing.
    delete g_instance;
    g_instance = nullptr;
    closeConnection();
}

void DBControler::closeConnection() {
    if (gDB) sqlite3_close(gDB);
    gDB = nullptr;
}

bool DBControler::open(const std::string& path) {
    // On failure SQLite may still hand back a handle in gDB, which must be closed; a null handle
    // means it could not allocate one.
    if (sqlite3_open(path.c_str(), &gDB) == SQLITE_OK) return true;
    tv::log("DBControler: cannot open %s: %s", path.c_str(), gDB ? sqlite3_errmsg(gDB) : "out of memory");
    closeConnection();
    return false;
}

bool DBControler::CreateDatabase() {
    // A second call must not leave the first connection open behind it.
    closeConnection();
    const std::string path = databasePath();
    std::error_code ec;
    // Checked before opening because sqlite3_open creates a missing file; a new file skips inspect
    // and is treated as Missing.
    const bool exists = std::filesystem::exists(path, ec);
    if (!open(path)) return false;

    TableState state = exists ? inspect(gDB) : TableState::Missing;
    if (state == TableState::NotADatabase) {
        closeConnection();
        const std::string aside = path + ".corrupt";
        // The error_code overload reports failure in ec instead of throwing.
        std::filesystem::rename(path, aside, ec);
        if (ec) {
            tv::log("DBControler: %s is not a database and cannot be kept aside: %s", path.c_str(),
                    ec.message().c_str());
            return false;
        }
        tv::log("DBControler: %s is not a database; kept as %s, starting a new one", path.c_str(), aside.c_str());
        if (!open(path)) return false;
        state = TableState::Missing;
    }
    switch (state) {
        case TableState::Ready:
        case TableState::Failed:  // a busy or locked file: the connection stays, as for any open file
            return true;
        case TableState::Empty:
            InsertEmptyUser();
            return true;
        case TableState::Missing:
        case TableState::NotADatabase:
            break;
    }

    char* message = nullptr;
    // The columns have no declared types, so the bound integers are stored as they are.
    if (sqlite3_exec(gDB, "CREATE TABLE TB_USER (MONEY, STAGE, POINT)", nullptr, nullptr, &message) != SQLITE_OK) {
        tv::log("TABLE CREATE ERROR: %s - word", message ? message : sqlite3_errmsg(gDB));
        sqlite3_free(message);
        closeConnection();
        return false;
    }
    InsertEmptyUser();
    return true;
}

void DBControler::InsertEmptyUser() {
    if (!gDB) {
        tv::log("Fail to insert ball - %s", "no open database");
        return;
    }
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(gDB, "INSERT INTO TB_USER(MONEY, STAGE, POINT) VALUES (?,?,?)", -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        for (int i = 1; i <= 3; ++i) sqlite3_bind_int(stmt, i, 0);
        rc = sqlite3_step(stmt);
    }
    // rc holds either the prepare result or the step result; only SQLITE_DONE from the step means
    // the row was added.
    if (rc != SQLITE_OK && rc != SQLITE_DONE) tv::log("Fail to insert ball - %s", sqlite3_errmsg(gDB));
    sqlite3_finalize(stmt);
}

void DBControler::SaveUserInfo(int32_t money, int32_t stage, int32_t point) { updateUser(gDB, money, stage, point); }

void DBControler::ClearUserInfo() { updateUser(gDB, 0, 0, 0); }
