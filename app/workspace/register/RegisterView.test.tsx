// @vitest-environment jsdom
import { cleanup, render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import { financeRowsOf } from "../../money/accounts";
import type { PageApi } from "../money-page/page-api";
import { initialPageState } from "../state/page-state";
import { seedAccount, seedTransaction } from "../testing/finance-fixtures";
import { runOp, testRuntime } from "../testing/test-runtime";
import { RegisterView } from "./RegisterView";

afterEach(cleanup);
vi.setConfig({ testTimeout: 30_000 });

async function register() {
  const user = userEvent.setup();
  const { runtime, wrap, services } = await testRuntime(undefined, { day: "2026-03-10" });
  await seedAccount(runtime, "note:bank", "Bank", "EUR", "100.00");
  await seedAccount(runtime, "note:cash", "Cash");
  await seedTransaction(runtime, "note:shop", { date: "2026-03-02", amount: "12.00", account: "Bank" });
  await seedTransaction(runtime, "note:pay", {
    date: "2026-03-01",
    amount: "500.00",
    account: "bank",
    entryType: "Income",
  });
  await seedTransaction(runtime, "note:later", { date: "2026-03-09", amount: "3.50", account: "Bank" });
  await runOp(runtime, "money.finance.save", {
    id: "note:move",
    base: null,
    data: {
      kind: "transfer",
      from: "note:bank",
      to: "note:cash",
      date: "2026-03-05",
      sent: "50.00",
      received: "50.00",
      memo: "",
    },
  });
  const openRow = vi.fn();
  const api = { today: "2026-03-10", openRow, state: initialPageState("register", "2026-03") };
  render(wrap(<RegisterView api={api as unknown as PageApi} accountId="note:bank" />));
  const list = () => screen.getByRole("list", { name: "Entries of Bank" });
  const figure = (term: string) => screen.getByText(term).nextElementSibling?.textContent;
  const box = (name: RegExp) => within(list()).getByRole("checkbox", { name });
  return { user, runtime, services, list, figure, box, openRow };
}

describe("an account's register", () => {
  it("lists every entry newest first with the running balance from the opening balance", async () => {
    const { list, figure } = await register();
    const rows = within(list()).getAllByRole("listitem");
    expect(rows.map((row) => row.textContent)).toEqual([
      expect.stringMatching(/^Expense 3\.502026-03-09.*−€3\.50€534\.50$/),
      expect.stringMatching(/^Account transfer2026-03-05 · Transfer to Cash−€50\.00€538\.00$/),
      expect.stringMatching(/^Expense 12\.00.*−€12\.00€588\.00$/),
      expect.stringMatching(/^Income 500\.00.*\+€500\.00€600\.00$/),
    ]);
    expect(figure("Balance")).toBe("€534.50");
    expect(figure("Cleared balance")).toBe("€100.00");
    expect(figure("Statement balance")).toBe("No statement yet");
  });

  it("ticks a row cleared by click or Space, the cleared balance follows, and undo unticks", async () => {
    const { user, runtime, figure, box } = await register();
    await user.click(box(/^Cleared: Income 500\.00/));
    await vi.waitFor(() => expect(figure("Cleared balance")).toBe("€600.00"));
    box(/^Cleared: Account transfer/).focus();
    await user.keyboard(" ");
    await vi.waitFor(() => expect(figure("Cleared balance")).toBe("€550.00"));
    expect(box(/^Cleared: Account transfer/)).toHaveProperty("checked", true);

    await runtime.dispatcher.undo();
    await vi.waitFor(() => expect(figure("Cleared balance")).toBe("€600.00"));
    expect(box(/^Cleared: Account transfer/)).toHaveProperty("checked", false);
  });

  it("filters to the uncleared rows", async () => {
    const { user, box, list } = await register();
    await user.click(box(/^Cleared: Income 500\.00/));
    await vi.waitFor(() => expect(box(/^Cleared: Income 500\.00/)).toHaveProperty("checked", true));
    await user.selectOptions(screen.getByRole("combobox", { name: "Cleared filter" }), "Uncleared only");
    expect(within(list()).getAllByRole("listitem")).toHaveLength(3);
    expect(screen.getByText("3 entries matching your filters")).toBeTruthy();
  });

  it("reconciles from the cleared marks: the difference is live, and finishing saves a checkpoint", async () => {
    const { user, runtime, box, figure, list } = await register();
    await user.click(screen.getByRole("button", { name: "Reconcile" }));
    const panel = screen.getByRole("region", { name: "Reconcile" });
    const date = within(panel).getByLabelText("Statement date");
    await user.clear(date);
    await user.type(date, "2026-03-05");
    await user.type(within(panel).getByRole("textbox", { name: "Statement closing balance" }), "538");
    const finish = within(panel).getByRole("button", { name: "Finish reconciliation" });
    expect(
      within(panel).getByText(/^Cleared through 2026-03-05: €100\.00 · Difference: €438\.00$/),
    ).toBeTruthy();
    expect(within(panel).getByText(/^3 entries dated on or before 2026-03-05 are not cleared/)).toBeTruthy();
    expect(finish).toHaveProperty("disabled", true);

    for (const name of [
      /^Cleared: Income 500\.00/,
      /^Cleared: Expense 12\.00/,
      /^Cleared: Account transfer/,
    ]) {
      await user.click(box(name));
      await vi.waitFor(() => expect(box(name)).toHaveProperty("checked", true));
    }
    await within(panel).findByText(/Difference: €0\.00$/);
    expect(within(panel).getByText("The balances match.")).toBeTruthy();
    await user.click(finish);
    await screen.findByText("Statement reconciled. The checkpoint will show if earlier balances change.");
    const checkpoints = financeRowsOf(runtime.store.get().state).filter(
      (r) => r.data.kind === "reconciliation",
    );
    expect(checkpoints.map((r) => r.data)).toEqual([
      expect.objectContaining({
        account: "note:bank",
        date: "2026-03-05",
        observed: "538",
        adjustment: "0.00",
      }),
    ]);
    expect(figure("Statement balance")).toBe("€538.00 on 2026-03-05");
    expect(document.activeElement).toBe(screen.getByRole("button", { name: "Reconcile" }));
    // A statement that matched adds no row.
    expect(within(list()).queryByRole("checkbox", { name: /^Cleared: Reconciliation/ })).toBeNull();
  });

  it("a difference is saved only as an explicit adjustment, which then shows as a cleared row", async () => {
    const { user, box, list } = await register();
    await user.click(screen.getByRole("button", { name: "Reconcile" }));
    const panel = screen.getByRole("region", { name: "Reconcile" });
    const date = within(panel).getByLabelText("Statement date");
    await user.clear(date);
    await user.type(date, "2026-03-01");
    await user.click(box(/^Cleared: Income 500\.00/));
    await vi.waitFor(() => expect(box(/^Cleared: Income 500\.00/)).toHaveProperty("checked", true));
    await user.type(within(panel).getByRole("textbox", { name: "Statement closing balance" }), "590,00");
    const finish = within(panel).getByRole("button", { name: "Finish reconciliation" });
    expect(finish).toHaveProperty("disabled", true);
    await user.click(
      within(panel).getByRole("checkbox", { name: "Create a balance adjustment for this difference" }),
    );
    await user.click(finish);
    const adjustment = await within(list()).findByRole("checkbox", {
      name: /^Cleared: Reconciliation, 2026-03-01/,
    });
    expect(adjustment).toHaveProperty("checked", true);
    expect(adjustment).toHaveProperty("disabled", true);
  });

  it("opens a transaction row through the page and a transfer at its record's route", async () => {
    const { user, list, openRow, services } = await register();
    await user.click(within(list()).getByRole("button", { name: /^Expense 12\.00/ }));
    expect(openRow).toHaveBeenCalledWith(
      expect.objectContaining({ record: expect.objectContaining({ id: "note:shop" }) }),
    );
    await user.click(within(list()).getByRole("button", { name: /^Account transfer/ }));
    await vi.waitFor(() => expect(services.routes.at(-1)).toMatch(/^#\/notes\//));
  });

  it("Delete on a transfer's row asks once for both of its accounts, and deletes it from both", async () => {
    const { user, runtime, list } = await register();
    within(list())
      .getByRole("button", { name: /^Account transfer/ })
      .focus();
    await user.keyboard("{Delete}");
    const dialog = screen.getByRole("dialog", { name: "Delete Account transfer?" });
    expect(dialog.textContent).toContain("deleting it takes it out of both Bank and Cash");
    await user.click(within(dialog).getByRole("button", { name: "Delete transfer" }));
    await vi.waitFor(() => expect(within(list()).getAllByRole("listitem")).toHaveLength(3));
    const transfers = financeRowsOf(runtime.store.get().state).filter((r) => r.data.kind === "transfer");
    expect(transfers).toEqual([]);
    expect(runtime.toasts.list().at(-1)?.text).toBe("Deleted Account transfer.");
  });

  it("Delete on a transaction's row asks first; Cancel keeps it and the caret", async () => {
    const { user, list } = await register();
    const row = within(list()).getByRole("button", { name: /^Expense 12\.00/ });
    row.focus();
    await user.keyboard("{Delete}");
    const dialog = screen.getByRole("dialog", { name: "Delete Expense 12.00?" });
    await user.click(within(dialog).getByRole("button", { name: "Cancel" }));
    expect(within(list()).getAllByRole("listitem")).toHaveLength(4);
    await vi.waitFor(() => expect(document.activeElement).toBe(row));
  });

  it("the Account select shows another account's register", async () => {
    const { user } = await register();
    await user.selectOptions(screen.getByRole("combobox", { name: "Account" }), "Cash · EUR");
    const cash = screen.getByRole("list", { name: "Entries of Cash" });
    expect(
      within(cash)
        .getAllByRole("listitem")
        .map((row) => row.textContent),
    ).toEqual([expect.stringMatching(/^Account transfer2026-03-05 · Transfer from Bank\+€50\.00€50\.00$/)]);
  });
});
