// @vitest-environment jsdom
import { act, cleanup, render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import { budgetGrid } from "../../money/budget-grid";
import { transactionRows } from "../../money/transactions";
import type { MoneyDetails } from "../../money/money-details";
import { runOp, testRuntime } from "../testing/test-runtime";
import type { WorkspaceRuntime } from "../state/runtime";
import { requestBudgetFill } from "./budget-fill-requests";
import { MoneyPage } from "./MoneyPage";

afterEach(cleanup);
vi.setConfig({ testTimeout: 30_000 });

let count = 0;
async function entry(runtime: WorkspaceRuntime, fields: Partial<MoneyDetails>) {
  count += 1;
  await runOp(runtime, "product.record.create", {
    id: `note:seed-${count}`,
    title: `Entry ${count}`,
    body: "",
    details: {
      entryType: "Budget",
      date: "2026-03-01",
      amount: "10.00",
      currency: "EUR",
      category: "Groceries",
      account: "",
      payee: "",
      tags: "",
      ...fields,
    },
  });
}

/** The budgets page in March 2026 with February's plan and some spending. */
async function budgetsPage(beforeMount?: () => void) {
  const user = userEvent.setup();
  const { runtime, wrap } = await testRuntime(undefined, { day: "2026-03-10" });
  await entry(runtime, { category: "Groceries", amount: "250.00", date: "2026-02-01" });
  await entry(runtime, { category: "Rent", amount: "700.00", date: "2026-02-01" });
  await entry(runtime, { entryType: "Expense", category: "Groceries", amount: "40.00", date: "2026-03-04" });
  await entry(runtime, { entryType: "Expense", category: "Books", amount: "30.00", date: "2026-01-04" });
  beforeMount?.();
  render(wrap(<MoneyPage routeView="budgets" />));
  const grid = screen.getByRole("table", { name: "Budget grid" });
  const cell = (name: string) => within(grid).getByRole("textbox", { name });
  /** Planned cents per category in a month, from the stored vault. */
  const planned = (month = "2026-03") => {
    const state = runtime.store.get().state;
    const rows = budgetGrid(transactionRows(state), [], month, "EUR").rows;
    return Object.fromEntries(
      rows.filter((r) => r.cells[2]!.planned > 0).map((r) => [r.label, r.cells[2]!.planned]),
    );
  };
  return { user, runtime, grid, cell, planned };
}

describe("budget grid", () => {
  it("shows categories by the month and the two before it, with spent, left and headers", async () => {
    const { grid } = await budgetsPage();
    const headers = within(grid)
      .getAllByRole("columnheader")
      .map((h) => h.textContent);
    expect(headers).toEqual([
      "Category",
      "January 2026",
      "February 2026",
      "March 2026",
      "Carried in",
      "Available",
    ]);
    expect(
      within(grid)
        .getAllByRole("rowheader")
        .map((h) => h.textContent),
    ).toEqual(["Books", "Groceries", "Rent"]);
    const groceries = within(grid).getByRole("row", { name: /^Groceries/ });
    expect(
      within(groceries).getByRole("textbox", { name: "Groceries, February 2026, planned" }),
    ).toHaveProperty("value", "250.00");
    expect(groceries.textContent).toContain("€40.00 spent · €40.00 over");
  });

  it("saves each cell by keyboard as one undoable change, moving with Enter, Tab and the arrows", async () => {
    const { user, runtime, cell, planned } = await budgetsPage();
    await user.click(cell("Books, March 2026, planned"));
    await user.keyboard("25{Enter}");
    await vi.waitFor(() => expect(planned()).toEqual({ Books: 2500 }));
    expect(document.activeElement).toBe(cell("Groceries, March 2026, planned"));
    await user.keyboard("300{ArrowDown}");
    expect(document.activeElement).toBe(cell("Rent, March 2026, planned"));
    await user.keyboard("{ArrowLeft}");
    expect(document.activeElement).toBe(cell("Rent, February 2026, planned"));
    await user.keyboard("{Tab}");
    expect(document.activeElement).toBe(cell("Rent, March 2026, planned"));
    await vi.waitFor(() => expect(planned()).toEqual({ Books: 2500, Groceries: 30_000 }));
    expect(await screen.findByText("Planned €300.00 for Groceries in March 2026.")).toBeTruthy();

    // Ctrl+Z in a cell with nothing typed takes back the last cell; redo puts it back.
    await user.keyboard("{Control>}z{/Control}");
    await vi.waitFor(() => expect(planned()).toEqual({ Books: 2500 }));
    expect(cell("Groceries, March 2026, planned")).toHaveProperty("value", "");
    expect(document.activeElement).toBe(cell("Rent, March 2026, planned"));
    await user.keyboard("{Control>}{Shift>}z{/Shift}{/Control}");
    await vi.waitFor(() => expect(planned()).toEqual({ Books: 2500, Groceries: 30_000 }));
    await act(() => runtime.dispatcher.undo());
    // A typed draft keeps the text field's own undo.
    await user.keyboard("9{Control>}z{/Control}");
    expect(planned()).toEqual({ Books: 2500 });
  });

  it("keeps the caret and a refused amount in its cell with the reason; Escape puts the stored amount back", async () => {
    const { user, runtime, cell, planned } = await budgetsPage();
    await user.click(cell("Groceries, February 2026, planned"));
    await user.keyboard("12.345{Enter}");
    const alert = await screen.findByRole("alert");
    expect(alert.textContent).toBe(
      "Groceries, February 2026, planned: Enter a positive amount with up to two decimal places",
    );
    const field = cell("Groceries, February 2026, planned");
    expect(document.activeElement).toBe(field);
    await user.keyboard("{ArrowDown}{Tab}");
    expect(document.activeElement).toBe(field);
    expect(field).toHaveProperty("value", "12.345");
    expect(field.getAttribute("aria-invalid")).toBe("true");
    await user.keyboard("{Escape}");
    expect(field).toHaveProperty("value", "250.00");
    expect(screen.queryByRole("alert")).toBeNull();
    expect(planned("2026-02")).toEqual({ Groceries: 25_000, Rent: 70_000 });

    // The same total written another way is no change at all.
    const changes = runtime.dispatcher.undoList().length;
    await user.keyboard("{Control>}a{/Control}250{Enter}");
    expect(document.activeElement).toBe(cell("Rent, February 2026, planned"));
    expect(field).toHaveProperty("value", "250.00");
    expect(runtime.dispatcher.undoList()).toHaveLength(changes);
  });

  it("adds a row for a category to plan and puts the caret in its month", async () => {
    const { user, cell, planned } = await budgetsPage();
    await user.click(screen.getByRole("combobox", { name: "Category to plan" }));
    await user.keyboard("Travel{Enter}");
    await vi.waitFor(() => expect(document.activeElement).toBe(cell("Travel, March 2026, planned")));
    await user.keyboard("120{Enter}");
    await vi.waitFor(() => expect(planned()).toEqual({ Travel: 12_000 }));
  });

  it.each([
    [
      "copy",
      "Copy last month's budgets",
      "Copy budgets",
      ["Groceries: €0.00 → €250.00", "Rent: €0.00 → €700.00"],
      { Groceries: 25_000, Rent: 70_000 },
    ],
    ["average", "Budget from the 3-month average", "Set budgets", ["Books: €0.00 → €10.00"], { Books: 1000 }],
  ] as const)("%s: confirmed, then one undoable step", async (_, button, confirm, lines, after) => {
    const { user, runtime, planned } = await budgetsPage();
    await user.click(screen.getByRole("button", { name: button }));
    let dialog = screen.getByRole("dialog", { name: `${button}?` });
    expect(
      within(dialog)
        .getAllByRole("listitem")
        .map((li) => li.textContent),
    ).toEqual(lines);
    await user.click(within(dialog).getByRole("button", { name: "Cancel" }));
    expect(planned()).toEqual({});

    await user.click(screen.getByRole("button", { name: button }));
    dialog = screen.getByRole("dialog", { name: `${button}?` });
    await user.click(within(dialog).getByRole("button", { name: confirm }));
    await vi.waitFor(() => expect(planned()).toEqual(after));
    expect(runtime.toasts.list().at(-1)).toMatchObject({
      text: `Set ${lines.length} category budget${lines.length === 1 ? "" : "s"}.`,
    });
    await act(() => runtime.dispatcher.undo());
    expect(planned()).toEqual({});
  });

  it("answers the palette's command with the same question, and says when there is nothing to copy", async () => {
    const { user, cell } = await budgetsPage();
    act(() => requestBudgetFill("copy"));
    const dialog = screen.getByRole("dialog", { name: "Copy last month's budgets?" });
    await user.click(within(dialog).getByRole("button", { name: "Copy budgets" }));
    await vi.waitFor(() => expect(cell("Rent, March 2026, planned")).toHaveProperty("value", "700.00"));
    await user.click(screen.getByRole("button", { name: "Copy last month's budgets" }));
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(
      screen.getByText("Nothing to copy: March 2026 already has every budget of February 2026."),
    ).toBeTruthy();
  });

  it("takes a command asked for before the view was drawn (the palette opens the view first)", async () => {
    await budgetsPage(() => requestBudgetFill("average"));
    expect(screen.getByRole("dialog", { name: "Budget from the 3-month average?" })).toBeTruthy();
  });
});
