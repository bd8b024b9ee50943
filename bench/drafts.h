#pragma once
// Notes as an entry form holds them before "保存": the number reserved at 新增, the lines
// picked, the boxes filled. The save cases and the workstations of bench/stations.cpp draw
// their notes from here alike; making a draft is never timed as the save.

#include "bench/cases.h"
#include "customers/cards/cardservice.h"
#include "customers/servicenotes/servicenotes.h"
#include "sampledata/rng.h"
#include "shell/common/operatorcontext.h"
#include "stock/stockin/stockinservice.h"
#include "stock/stockout/stockoutservice.h"
#include "workshop/repairorders.h"
#include "workshop/settlements/settlements.h"

#include <vector>

namespace bench {

// ---- repair orders and settlements (bench/cases_workshop.cpp)

struct Vehicle {
    QString plate, model, colour, vin, engine, owner, contact, phone, mobile, address, postcode;
    int mileage = 0;
};

struct WorkshopState {
    std::vector<Vehicle> vehicles;                       // of the branch
    std::vector<workshop::NoteLine> labour, materials;   // picker-like lines to draw from
    sampledata::Rng rng{20241231};
    shell::OperatorContext who;
    QString technician, inspector;
    workshop::RepairOrder order;      // the order about to be saved
    workshop::Settlement settlement;  // the settlement about to be saved
};

void loadWorkshopState(store::Db &db, const BenchEnv &env, WorkshopState &st);
// A reserved repair order of `lines` lines for one of the branch's vehicles.
void newOrder(store::Db &db, WorkshopState &st, int lines = 20);
// A reserved settlement filled from a saved repair order, paid in cash.
void newSettlementOf(store::Db &db, WorkshopState &st, const QString &orderNumber);

// ---- service notes (bench/cases_cards.cpp)

struct ActiveCard {
    int id;
    QString number, plate;
};

struct CardState {
    std::vector<ActiveCard> cards;      // active count cards to draw from
    sampledata::Rng rng{20260101};
    shell::OperatorContext who;
    customers::ServiceNote note;        // the note about to be saved
    customers::CardOpening opening;     // the card about to be opened
    int opened = 0;
    QString cardPlate, cardNumber;      // one active card, for the look-ups and queries
    // A repeated case gives each drawn card uses to spare; workstations instead draw from
    // cards that have them (loadCardsWithUsesLeft), so the use counts stay true.
    bool topUpCards = true;
};

// The first 400 active count cards, whatever their uses.
void loadCards(store::Db &db, const BenchEnv &env, CardState &st);
// `count` active count cards with at least `uses` uses left, skipping the first `skip`
// such cards (so workstations draw from cards of their own); no top-up.
void loadCardsWithUsesLeft(store::Db &db, const BenchEnv &env, CardState &st, int uses, int skip, int count);
// A begun note (number and blank row) for one of the cards' vehicles or a walk-in.
void newNote(store::Db &db, CardState &st, bool member);

// ---- stock-in notes (bench/cases_stock.cpp)

struct StockInState {
    std::vector<stock::StockInLine> catalogue;   // one line per goods at its purchase price
    sampledata::Rng rng{20240601};
    QString number;
    QString supplier, handler;
};

// The whole catalogue, the first supplier and the branch's first employee.
void loadStockIn(store::Db &db, const BenchEnv &env, StockInState &st);
// Begins a note and writes `lines` picked lines as the line picker does.
void beginStockIn(store::Db &db, StockInState &st, int lines = 50);
stock::StockInHeader stockInHeader(const StockInState &st, const BenchEnv &env);

// ---- stock-out sales (bench/cases_stockout.cpp)

struct StockOutState {
    struct Row {
        stock::StockOutLine line;   // at the suggested sale price, quantity 1
        double stock = 0;
    };
    std::vector<Row> rows;          // the branch warehouse's stock rows with something to sell
    sampledata::Rng rng{20240607};
    QString number;
    QString salesman, handler;
    QString actualNumber;           // of the last note saved
    int saved = 0;
};

void loadStockOut(store::Db &db, const BenchEnv &env, StockOutState &st);
// Begins a sale and writes `lines` picked lines (one of each goods) as the picker does.
// The warehouse must hold at least `lines` stocked goods.
void beginSale(store::Db &db, StockOutState &st, int lines = 50);
stock::StockOutHeader saleHeader(StockOutState &st, const BenchEnv &env);

} // namespace bench
