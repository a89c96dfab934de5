// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { finance, txn } from "../../money/test-support";
import { seedVault } from "../../store/records/seed";
import type { VaultContent } from "../../store/types";
import { MoneyPage } from "../money-page/MoneyPage";
import type { ViewKey } from "../routing/money-routes";
import { createKeyedMemory, createViewMemory } from "../state/view-memory";
import type { ReportChoices } from "./report-choices";
import { testRuntime } from "../testing/test-runtime";

afterEach(cleanup);

// Hand-computed: October 2026 spends 50.00 on Groceries (20.00 of it in a split) and
// 10.00 + 100.00 on Home; September earns 2,000.00.
function ledger(): VaultContent {
  const base = seedVault();
  const id = () => `note:${crypto.randomUUID()}`;
  return {
    ...base,
    recs: [
      ...base.recs,
      txn({ date: "2026-10-01", amount: "30.00", category: "Groceries", payee: "Market" }, { id: id() }),
      txn(
        {
          date: "2026-10-02",
          amount: "30.00",
          category: "Split transaction",
          splits: JSON.stringify([
            { amount: "20.00", category: "Groceries" },
            { amount: "10.00", category: "Home" },
          ]),
          payee: "Market",
        },
        { id: id() },
      ),
      txn({ date: "2026-10-02", amount: "100.00", category: "Home", payee: "Ikea" }, { id: id() }),
      txn({ date: "2026-09-30", entryType: "Income", amount: "2000.00", category: "Salary" }, { id: id() }),
      finance(
        { kind: "account", name: "Checking", currency: "EUR", date: "2026-01-01", opening: "500.00" },
        { id: id(), title: "Checking" },
      ),
    ],
  };
}

async function mount(view: ViewKey = "reports") {
  const t = await testRuntime(ledger(), { day: "2026-10-03" });
  const onViewChange = vi.fn();
  const memory = createViewMemory();
  const reports = createKeyedMemory<ReportChoices>();
  const ui = (v: ViewKey) =>
    t.wrap(<MoneyPage routeView={v} onViewChange={onViewChange} memory={memory} reportMemory={reports} />);
  const view_ = render(ui(view));
  await screen.findByRole("tablist", { name: "Reports" }, { timeout: 10_000 });
  return { onViewChange, rerender: (v: ViewKey) => view_.rerender(ui(v)) };
}

const cells = (table: HTMLElement) =>
  within(table)
    .getAllByRole("row")
    .slice(1)
    .map((row) => [...row.querySelectorAll("th, td")].map((c) => c.textContent));

describe("reports view", () => {
  it("shows spending by category for this month with its table, and drills into the expense list", async () => {
    const { onViewChange } = await mount();
    expect(screen.getByRole("heading", { name: /^Spending by category · October 2026 · EUR$/ })).toBeTruthy();
    const table = screen.getByRole("table");
    expect(cells(table).map((r) => [r[0], r[2]])).toEqual([
      ["Home", "68.8%"],
      ["Groceries", "31.3%"],
    ]);
    expect(screen.getByRole("img", { name: /160\.00 spent in 2 categories/ })).toBeTruthy();
    fireEvent.click(within(table).getByRole("button", { name: "Home" }));
    expect(onViewChange).toHaveBeenCalledWith("expenses");
    expect(await screen.findByRole("heading", { name: "Expenses" })).toBeTruthy();
    expect((screen.getByRole("combobox", { name: "Category filter" }) as HTMLSelectElement).value).toBe(
      "home",
    );
    expect(screen.getByText("2 expenses matching your filters")).toBeTruthy();
  });

  it("moves between reports with the arrow keys and keeps each report's choices", async () => {
    const { rerender } = await mount();
    const spending = screen.getByRole("tab", { name: "Spending by category" });
    spending.focus();
    fireEvent.keyDown(spending, { key: "ArrowRight" });
    const flow = screen.getByRole("tab", { name: "Income and spending" });
    expect(flow.getAttribute("aria-selected")).toBe("true");
    expect(document.activeElement).toBe(flow);
    fireEvent.change(screen.getByRole("combobox", { name: "Period" }), { target: { value: "this-year" } });
    expect(screen.getByRole("heading", { name: /^Income and spending · / })).toBeTruthy();
    const rows = cells(screen.getByRole("table"));
    expect(rows).toHaveLength(12);
    expect(rows[8]!.slice(1).map((t) => t?.replace(/\s/g, " "))).toEqual([
      expect.stringContaining("2,000.00"),
      expect.stringContaining("0.00"),
      expect.stringContaining("2,000.00"),
    ]);
    rerender("overview");
    rerender("reports");
    fireEvent.click(await screen.findByRole("tab", { name: "Income and spending" }));
    expect((screen.getByRole("combobox", { name: "Period" }) as HTMLSelectElement).value).toBe("this-year");
  });

  it("refuses a custom range that ends before it starts", async () => {
    await mount();
    fireEvent.change(screen.getByRole("combobox", { name: "Period" }), { target: { value: "custom" } });
    fireEvent.change(screen.getByLabelText("From"), { target: { value: "2026-10-10" } });
    fireEvent.change(screen.getByLabelText("To"), { target: { value: "2026-10-01" } });
    expect(screen.getByRole("alert").textContent).toBe("Choose a start day on or before the end day.");
    expect(screen.queryByRole("table")).toBeNull();
  });

  it("follows the net worth of the accounts at each month-end", async () => {
    await mount();
    fireEvent.click(screen.getByRole("tab", { name: "Net worth" }));
    const rows = cells(screen.getByRole("table"));
    expect(rows.at(-1)![0]).toBe("2026-10-03");
    expect(rows.at(-1)![1]).toContain("500.00");
    fireEvent.click(screen.getByRole("checkbox", { name: "Checking (EUR)" }));
    expect(screen.getByText(/No accounts are shown/)).toBeTruthy();
  });

  it("asks before exporting a report as unencrypted CSV", async () => {
    await mount();
    fireEvent.click(screen.getByRole("button", { name: "Export CSV" }));
    const dialog = await screen.findByRole("dialog", { name: "Export unencrypted CSV?" });
    expect(dialog.textContent).toContain("Export 2 report rows as an unencrypted CSV file?");
    fireEvent.click(within(dialog).getByRole("button", { name: "Cancel" }));
    expect(screen.queryByRole("dialog")).toBeNull();
  });
});
