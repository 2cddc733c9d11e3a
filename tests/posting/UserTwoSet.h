#pragma once
// The account set most engine tests start from.

#include "PostingFixture.h"
#include "TestSupport.h"

#include <memory>

namespace fixture {

// What most engine tests share: a fresh account set in a temporary program
// folder holding user 2's books, a connection that reads it, and the engine
// posting as user 2.
class UserTwoSet {
protected:
    std::unique_ptr<TempProgramFolder> m_folder;
    Books m_books;
    db::Connection m_read;
    posting::PostingEngine m_engine{QStringLiteral("2")};

    const Bank &bankA() const { return m_books.banks[0]; }
    const Bank &bankB() const { return m_books.banks[1]; }

    // A new folder and set; books written by `write` (user 2's standard
    // books when none is given), then the reading connection opened.
    template <typename Write>
    void openSet(Write write)
    {
        m_folder = std::make_unique<TempProgramFolder>();
        m_books = write(m_folder->accountSetPath());
        m_read.open(m_folder->accountSetPath(), DatabasePassword());
    }
    void openSet()
    {
        openSet([](const QString &path) { return userTwoBooks(path); });
    }
    void closeSet()
    {
        m_read.close();
        m_folder.reset();
    }
};

} // namespace fixture
