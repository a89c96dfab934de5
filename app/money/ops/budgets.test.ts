import { describe, expect, it } from "vitest";
import { budgetGrid } from "../budget-grid";
import { transactionRows } from "../transactions";
import { isDeletedEntry } from "./entries";
import { BUDGET_CELL_MESSAGE, BUDGET_CELLS_MESSAGE, BUDGET_CONFLICT, BUDGET_TWICE_MESSAGE } from "./budgets";
import { addTransaction, detailsText, moneyKit, type Kit } from "./test-support";

function planned(kit: Kit, month: string, currency = "EUR") {
  const state = kit.state();
  const grid = budgetGrid(transactionRows(state), [], month, currency);
  return Object.fromEntries(grid.rows.map((r) => [r.label, r.cells[2]!.planned]));
}

const budget = (kit: Kit, id: string, category: string, amount: string, date = "2027-03-01") =>
  addTransaction(
    kit,
    id,
    { entryType: "Budget", category, amount, date, account: "", payee: "" },
    { title: "B" },
  );

/** A cell as the grid sends it: the entries it shows, with their stored details. */
function cell(
  kit: Kit,
  category: string,
  amount: string,
  ids: string[],
  extra: { month?: string; id?: string } = {},
) {
  return {
    category,
    month: extra.month ?? "2027-03",
    currency: "EUR",
    amount,
    entries: ids.map((id) => ({ id, base: detailsText(kit, id) })),
    id: extra.id ?? "note:new",
  };
}

describe("money.budget.set", () => {
  it("creates an entry for an empty cell, changes it, and one undo takes back each edit", async () => {
    const kit = await moneyKit();
    const created = await kit.run("money.budget.set", { cells: [cell(kit, "Groceries", "250.00", [])] });
    expect(created.toast).toEqual({ text: "Set 1 category budget.", undo: true });
    const entry = JSON.parse(detailsText(kit, "note:new")!);
    expect(entry).toMatchObject({
      entryType: "Budget",
      date: "2027-03-01",
      amount: "250.00",
      category: "Groceries",
    });
    expect(kit.rec("note:new")!.title).toBe("Groceries budget");

    await kit.run("money.budget.set", { cells: [cell(kit, "Groceries", "180.5", ["note:new"])] });
    expect(planned(kit, "2027-03")).toEqual({ Groceries: 18_050 });
    await kit.undo();
    expect(planned(kit, "2027-03")).toEqual({ Groceries: 25_000 });
    await kit.undo();
    expect(planned(kit, "2027-03")).toEqual({});
  });

  it("cuts a cell of several entries from the newest, deleting what reaches zero", async () => {
    const kit = await moneyKit();
    await budget(kit, "note:a", "Rent", "600.00", "2027-03-01");
    await budget(kit, "note:b", "rent ", "100.00", "2027-03-05");
    await kit.run("money.budget.set", { cells: [cell(kit, "Rent", "550.00", ["note:a", "note:b"])] });
    expect(isDeletedEntry(kit.rec("note:b")!)).toBe(true);
    expect(JSON.parse(detailsText(kit, "note:a")!).amount).toBe("550.00");
    expect(planned(kit, "2027-03")).toEqual({ Rent: 55_000 });
  });

  it("sets many cells in one step, and a cleared cell's entries go to Deleted", async () => {
    const kit = await moneyKit();
    await budget(kit, "note:fun", "Fun", "30.00");
    const done = await kit.run("money.budget.set", {
      cells: [
        cell(kit, "Groceries", "250.00", [], { id: "note:g" }),
        cell(kit, "Rent", "700.00", [], { id: "note:r" }),
        cell(kit, "Fun", "0", ["note:fun"]),
      ],
    });
    expect(done.toast?.text).toBe("Set 3 category budgets.");
    expect(planned(kit, "2027-03")).toEqual({ Groceries: 25_000, Rent: 70_000 });
    expect(isDeletedEntry(kit.rec("note:fun")!)).toBe(true);
    await kit.undo();
    expect(planned(kit, "2027-03")).toEqual({ Fun: 3000 });
  });

  it("changes nothing and shows nothing when every cell already has its total", async () => {
    const kit = await moneyKit();
    await budget(kit, "note:a", "Rent", "600.00");
    const done = await kit.run("money.budget.set", { cells: [cell(kit, "Rent", "600", ["note:a"])] });
    expect(done.changes).toEqual([]);
    expect(done.toast).toBeUndefined();
  });

  it("refuses a cell whose entries changed since the grid showed them", async () => {
    const kit = await moneyKit();
    await budget(kit, "note:a", "Rent", "600.00");
    const seen = cell(kit, "Rent", "650.00", ["note:a"]);
    const stale = cell(kit, "Rent", "650.00", []);
    await budget(kit, "note:b", "Rent", "10.00", "2027-03-09");
    for (const c of [seen, stale]) {
      const error = await kit.fail("money.budget.set", { cells: [c] });
      expect([error.code, error.message]).toEqual(["conflict", BUDGET_CONFLICT]);
    }
    const edited = cell(kit, "Rent", "650.00", ["note:a", "note:b"]);
    await kit.run("product.record.details", {
      id: "note:a",
      base: detailsText(kit, "note:a"),
      details: { ...JSON.parse(detailsText(kit, "note:a")!), amount: "601.00" },
    });
    expect((await kit.fail("money.budget.set", { cells: [edited] })).message).toBe(BUDGET_CONFLICT);
  });

  it.each([
    ["no cells", () => [], BUDGET_CELLS_MESSAGE],
    [
      "501 cells",
      (k: Kit) => Array.from({ length: 501 }, (_, i) => cell(k, `C${i}`, "1", [])),
      BUDGET_CELLS_MESSAGE,
    ],
    ["a blank category", (k: Kit) => [cell(k, "  ", "1", [])], BUDGET_CELL_MESSAGE],
    [
      "a month that is not one",
      (k: Kit) => [cell(k, "Rent", "1", [], { month: "2027-13" })],
      BUDGET_CELL_MESSAGE,
    ],
    [
      "a negative amount",
      (k: Kit) => [cell(k, "Rent", "-5", [])],
      "Enter a positive amount with up to two decimal places",
    ],
    [
      "one category twice",
      (k: Kit) => [cell(k, "Rent", "1", []), cell(k, " rent", "2", [])],
      BUDGET_TWICE_MESSAGE,
    ],
    [
      "a new entry without a note id",
      (k: Kit) => [cell(k, "Rent", "1", [], { id: "" })],
      BUDGET_CELL_MESSAGE,
    ],
  ])("refuses %s and writes nothing", async (_, cells, message) => {
    const kit = await moneyKit();
    const before = kit.state();
    expect((await kit.fail("money.budget.set", { cells: cells(kit) })).message).toBe(message);
    expect(kit.state()).toBe(before);
  });
});
