#pragma once
// An ordered mapping of text keys to text values: the shape in which settings and
// other key/value texts travel. Keeps the order in which keys were first set.

#include <QString>
#include <QStringView>

#include <initializer_list>
#include <stdexcept>
#include <utility>
#include <vector>

namespace qm {

class TextMap {
public:
    using Entry = std::pair<QString, QString>;

    TextMap() = default;
    TextMap(std::initializer_list<Entry> entries)
    {
        for (const Entry& entry : entries) {
            set(entry.first, entry.second);
        }
    }

    bool contains(QStringView key) const { return find(key) != entries_.end(); }

    const QString& at(QStringView key) const
    {
        const auto it = find(key);
        if (it == entries_.end()) {
            throw std::out_of_range("no entry for key " + key.toString().toStdString());
        }
        return it->second;
    }

    // Replaces the value of a known key in place, or adds the key at the end.
    void set(const QString& key, const QString& value)
    {
        const auto it = find(key);
        if (it != entries_.end()) {
            entries_[static_cast<std::size_t>(it - entries_.begin())].second = value;
        } else {
            entries_.emplace_back(key, value);
        }
    }

    std::vector<QString> keys() const
    {
        std::vector<QString> result;
        result.reserve(entries_.size());
        for (const Entry& entry : entries_) {
            result.push_back(entry.first);
        }
        return result;
    }

    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }
    std::size_t size() const { return entries_.size(); }
    bool operator==(const TextMap&) const = default;

private:
    std::vector<Entry>::const_iterator find(QStringView key) const
    {
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->first == key) {
                return it;
            }
        }
        return entries_.end();
    }

    std::vector<Entry> entries_;
};

}  // namespace qm
