#pragma once

#include "engine/extract/address_table.h"
#include "engine/extract/kept_list.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// Where one kept address was first found, for `orvane-cli extract --sources`.
struct AddressSource {
    std::string_view address;   // as written to the list
    std::string_view firstFile; // relative to the chosen folder (the file's path in single-file
                                // mode); "archive.zip/member.txt" inside archives
    std::uint64_t count = 0;    // how many times it was found in all files
};

// The sources of a job's kept addresses, in list order. They point into what the job built anyway
// (its kept list, which notes them as it keeps the entries, or its address table with a row per
// kept entry) and its file names, which this object keeps, rather than into copies: two million
// copied addresses cost more than the extraction itself. The views a row gives stay valid while this
// object (or a copy of it) lives.
class AddressSources {
public:
    std::size_t size() const { return m_list ? m_list->kept() : m_rows.size(); }
    bool empty() const { return size() == 0; }
    AddressSource operator[](std::size_t index) const {
        if (m_list) {
            return AddressSource{m_list->keptEntry(index), (*m_files)[m_list->keptOrigin(index)],
                                 m_list->keptCount(index)};
        }
        const Row& row = m_rows[index];
        return AddressSource{m_table->entry(row.entry), (*m_files)[row.origin], row.count};
    }

    class Iterator {
    public:
        Iterator(const AddressSources& sources, std::size_t index) : m_sources(&sources), m_index(index) {}
        AddressSource operator*() const { return (*m_sources)[m_index]; }
        Iterator& operator++() {
            ++m_index;
            return *this;
        }
        bool operator==(const Iterator& other) const { return m_index == other.m_index; }

    private:
        const AddressSources* m_sources;
        std::size_t m_index;
    };
    Iterator begin() const { return Iterator(*this, 0); }
    Iterator end() const { return Iterator(*this, size()); }

    // For the job: a row for table entry `entry`, first found in file `origin`, found `count` times;
    // then, once the table is final, the table and the file names the rows refer to.
    void reserve(std::size_t rows) { m_rows.reserve(rows); }
    void add(std::size_t entry, std::uint32_t origin, std::uint64_t count) {
        m_rows.push_back(Row{static_cast<std::uint32_t>(entry), origin, count});
    }
    void keep(AddressTable table, std::vector<std::string> files) {
        m_table = std::make_shared<const AddressTable>(std::move(table));
        m_files = std::make_shared<const std::vector<std::string>>(std::move(files));
    }
    // For the job: the sources its kept list noted (KeptList::trackSources), once it is finished.
    void keep(KeptList list, std::vector<std::string> files) {
        m_list = std::make_shared<const KeptList>(std::move(list));
        m_files = std::make_shared<const std::vector<std::string>>(std::move(files));
    }
    void clear() { *this = AddressSources{}; }

private:
    struct Row {
        std::uint32_t entry;
        std::uint32_t origin;
        std::uint64_t count;
    };

    std::shared_ptr<const KeptList> m_list;
    std::shared_ptr<const AddressTable> m_table;
    std::shared_ptr<const std::vector<std::string>> m_files;
    std::vector<Row> m_rows;
};

} // namespace orvane
