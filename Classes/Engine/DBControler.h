#pragma once
// The player database: one row of money, stage and points in the table TB_USER of an SQLite file,
// "starwick.db" in the data folder. Every statement works on all rows and takes its values as
// bound parameters. The game's flows keep their progress in the options store; this class stands
// ready beside it.
//
// A file that SQLite cannot read as a database is kept aside as "starwick.db.corrupt" and a new
// one is made (one log line says so); a file without the table, or with the table but no row,
// gets them, so the record always exists once CreateDatabase has answered true.
#include <cstdint>
#include <string>

struct sqlite3;

class DBControler {
public:
    static constexpr const char* kFileName = "starwick.db";

    // The one instance, made on the first call; it does not open the database.
    static DBControler* sharedDBManager();
    // The open connection; nothing before CreateDatabase (or after it failed).
    static sqlite3* sharedSqllite();

    // Opens the file, or creates it with the table and the empty record. False, with no
    // connection left open, when the database cannot be opened or the table cannot be made.
    bool CreateDatabase();
    // Adds the record (0, 0, 0).
    void InsertEmptyUser();
    void SaveUserInfo(int32_t money, int32_t stage, int32_t point);
    // The record back to (0, 0, 0).
    void ClearUserInfo();

    // "<data folder>/starwick.db".
    static std::string databasePath();

    // Closes the connection.
    ~DBControler();
    DBControler(const DBControler&) = delete;
    DBControler& operator=(const DBControler&) = delete;

    // Test support: closes the connection and forgets the instance.
    static void resetForTesting();

private:
    DBControler() = default;
    static void closeConnection();
    // Opens path into gDB; on failure closes what SQLite left and forgets it.
    static bool open(const std::string& path);

    static sqlite3* gDB;
};
