#pragma once
// One search box for everything: what a clerk types into the main window's box (Ctrl+K) is
// looked for among customers (plate, name, phones, pinyin initials), notes of every kind
// (by number: repair orders, settlements, stock-in, stock-out and gain/loss notes, service
// notes, decoration notes, wash cards), goods (code, name, bar code, initials) and the
// commands of the command table. Each kind gives its first few rows, so every statement
// reads an index range or the first screen of the search keys.
//
//   for (const shell::FoundGroup &g : shell::findEverywhere(db, text, available))
//       ... g.title, g.items[i].text ...

#include "store/db.h"

#include <QList>
#include <QString>
#include <functional>

namespace shell {

struct Command;

enum class FoundKind { Customer, Note, Goods, Command };

struct FoundItem {
    FoundKind kind = FoundKind::Command;
    QString key;        // the plate, note number, goods code or command caption
    QString text;       // the line shown
    QString command;    // the command whose right opens it (the gate), and for a command itself
    QString form;       // a note's display form class; empty for the other kinds
};

struct FoundGroup {
    QString title;      // "客户", "结算单", "物品", "功能" ...
    QList<FoundItem> items;
};

inline constexpr int kFoundPerKind = 5;

// The groups that found something, in a fixed order (customers, notes, goods, commands).
// A blank text finds nothing. Commands count only where `available` holds (none given: all).
QList<FoundGroup> findEverywhere(store::Db &db, const QString &text,
                                 const std::function<bool(const Command &)> &available = {},
                                 int perKind = kFoundPerKind);

} // namespace shell
