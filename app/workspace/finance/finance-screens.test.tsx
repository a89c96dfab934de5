// @vitest-environment jsdom
import { cleanup, render, screen, within, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import { AccountsScreen } from "./AccountsScreen";
import { ForecastScreen } from "./ForecastScreen";
import { RulesScreen } from "./RulesScreen";
import { seedAccount, seedPlan, seedTransaction } from "../testing/finance-fixtures";
import { testRuntime } from "../testing/test-runtime";

afterEach(cleanup);
// Each test drives a whole screen over a real runtime; a loaded machine needs the room.
vi.setConfig({ testTimeout: 30_000 });

/** The screens' tests run on 2026-03-10 unless they need another day. */
const startAt = (day = "2026-03-10") => testRuntime(undefined, { day });
const button = (name: string) => screen.getByRole("button", { name });

describe("removing a finance entry", () => {
  it.each([
    ["a rule", "Remove rule", "Remove this rule?"],
    [
      "a transfer",
      "Remove transfer",
      "Remove this transfer? Both sides of a transfer will be removed together.",
    ],
  ])("the question for %s speaks only of what it removes", async (_name, remove, question) => {
    const user = userEvent.setup();
    const { runtime, wrap } = await startAt();
    await seedAccount(runtime, "note:bank", "Bank");
    await seedAccount(runtime, "note:cash", "Cash");
    await runtime.dispatcher.dispatch("money.finance.save", {
      id: "note:rule",
      base: null,
      data: {
        kind: "rule",
        payee: "Spar",
        match: "Exact",
        direction: "Expense",
        currency: "EUR",
        category: "Groceries",
        tags: "",
        enabled: true,
      },
    });
    await runtime.dispatcher.dispatch("money.finance.save", {
      id: "note:move",
      base: null,
      data: {
        kind: "transfer",
        from: "note:bank",
        to: "note:cash",
        date: "2026-03-01",
        sent: "5.00",
        received: "5.00",
        memo: "",
      },
    });
    render(wrap(remove === "Remove rule" ? <RulesScreen /> : <AccountsScreen />));
    await user.click(button(remove));
    const dialog = screen.getByRole("dialog", { name: "Remove finance entry?" });
    expect(within(dialog).getByText(question)).toBeTruthy();
  });
});

describe("accounts screen", () => {
  it("adds accounts through the editor, with buttons disabled by account count and while editing", async () => {
    const user = userEvent.setup();
    const { runtime, wrap } = await startAt();
    render(wrap(<AccountsScreen />));
    expect(screen.getByText(/Add accounts using the same names/)).toBeTruthy();
    expect(button("Transfer")).toHaveProperty("disabled", true);
    expect(button("Reconcile")).toHaveProperty("disabled", true);

    await user.click(button("+ Account"));
    const editor = screen.getByRole("region", { name: "Financial review" });
    expect(within(editor).getByRole("heading", { name: "Add an account" })).toBeTruthy();
    expect(button("+ Exchange rate")).toHaveProperty("disabled", true);
    expect(runtime.unsavedWork.list()).toContainEqual(
      expect.objectContaining({ title: "Finance review", dirty: true }),
    );
    await expect(runtime.unsavedWork.saveAll()).rejects.toThrow(
      "Save or discard the financial review before leaving or locking.",
    );

    await user.type(within(editor).getByLabelText("Account name"), "Bank");
    const opening = within(editor).getByLabelText("Opening balance");
    await user.clear(opening);
    await user.type(opening, "12,50");
    await user.click(within(editor).getByRole("button", { name: "Save" }));
    await screen.findByText("Saved.");
    const card = screen.getByRole("listitem", { name: "Bank" });
    expect(within(card).getByText("Opening 2026-03-10: 12.50 EUR")).toBeTruthy();
    expect(button("Transfer")).toHaveProperty("disabled", true);
    expect(button("Reconcile")).toHaveProperty("disabled", false);
  });

  it("a status line goes with the next piece of work and never stands above a failure", async () => {
    const user = userEvent.setup();
    const { wrap } = await startAt();
    render(wrap(<AccountsScreen />));
    await user.click(button("+ Account"));
    await user.type(screen.getByLabelText("Account name"), "Bank");
    await user.click(button("Save"));
    await screen.findByText("Saved.");
    await user.click(button("+ Account"));
    expect(screen.queryByText("Saved.")).toBeNull();
    await user.type(screen.getByLabelText("Account name"), "bank");
    await user.click(button("Save"));
    await screen.findByRole("alert");
    expect(screen.queryByRole("status")).toBeNull();
  });

  it("keeps the draft and shows the operation's message when a save is refused", async () => {
    const user = userEvent.setup();
    const { runtime, wrap } = await startAt();
    await seedAccount(runtime, "note:bank", "Bank");
    render(wrap(<AccountsScreen />));
    await user.click(button("+ Account"));
    await user.type(screen.getByLabelText("Account name"), "bank");
    await user.click(button("Save"));
    expect((await screen.findByRole("alert")).textContent).toBe(
      "An account with this name and currency already exists",
    );
    expect(screen.getByLabelText<HTMLInputElement>("Account name").value).toBe("bank");
  });

  it("shows both balances after a transfer between currencies", async () => {
    const user = userEvent.setup();
    const { runtime, wrap } = await startAt();
    await seedAccount(runtime, "note:eur", "Bank", "EUR", "100.00");
    await seedAccount(runtime, "note:usd", "Wallet", "USD");
    render(wrap(<AccountsScreen />));
    await user.click(button("Transfer"));
    await user.type(screen.getByLabelText("Amount sent"), "40.00");
    await user.type(screen.getByLabelText("Amount received"), "43.20");
    await user.click(button("Save"));
    await screen.findByText("Saved.");
    expect(within(screen.getByRole("listitem", { name: "Bank" })).getByText(/60\.00/)).toBeTruthy();
    expect(within(screen.getByRole("listitem", { name: "Wallet" })).getByText(/43\.20/)).toBeTruthy();
    expect(screen.getByText("2026-03-10 \u00b7 40.00 sent \u00b7 43.20 received")).toBeTruthy();
    // No USD → EUR rate: the USD line says so and there is no total.
    expect(screen.getByText(/Wallet: Missing USD \u2192 EUR rate/)).toBeTruthy();
    expect(screen.queryByText(/^Total /)).toBeNull();

    await user.click(button("Remove transfer"));
    await user.click(await screen.findByRole("button", { name: "Remove entry" }));
    await screen.findByText("No transfers yet.");
  });

  it("reconciles with an approved adjustment, refuses a stale compare, and flags a later change", async () => {
    const user = userEvent.setup();
    const { runtime, wrap } = await startAt();
    await seedAccount(runtime, "note:bank", "Bank", "EUR", "100.00");
    render(wrap(<AccountsScreen />));
    await user.click(button("Reconcile"));
    const save = () => button("Save reconciliation");
    expect(save()).toHaveProperty("disabled", true);
    await user.type(screen.getByLabelText("Statement closing balance"), "90");
    await user.click(button("Compare statement"));
    expect(screen.getByText(/^Ledger: .*100\.00.* · Difference: .*10\.00/)).toBeTruthy();
    expect(save()).toHaveProperty("disabled", false);

    // Changing the balance drops the comparison; ticking the approval does not.
    await user.type(screen.getByLabelText("Statement closing balance"), ".5");
    expect(save()).toHaveProperty("disabled", true);
    await user.click(button("Compare statement"));
    await user.click(save());
    expect(screen.getByRole("alert").textContent).toBe(
      "Choose the explicit balance adjustment or correct your transactions",
    );
    await user.click(
      screen.getByRole("checkbox", { name: "Create a balance adjustment for this difference" }),
    );
    expect(save()).toHaveProperty("disabled", false);
    await user.click(save());
    await screen.findByText("Statement reconciled. The checkpoint will show if earlier balances change.");
    expect(screen.getByText("Statement 2026-03-10: Balance matches")).toBeTruthy();

    await seedTransaction(runtime, "note:coffee", { date: "2026-03-01", amount: "3.00", account: "Bank" });
    expect(await screen.findByText("Statement 2026-03-10: Balance changed \u2014 review again")).toBeTruthy();
  });

  it("matches statement lines, refuses one transaction for two lines, and lists the marks", async () => {
    const user = userEvent.setup();
    const { runtime, wrap } = await startAt();
    await seedAccount(runtime, "note:bank", "Bank");
    await seedTransaction(runtime, "note:a", { date: "2026-03-02", amount: "5.00", account: "Bank" });
    await seedTransaction(runtime, "note:b", { date: "2026-03-03", amount: "7.00", account: "Bank" });
    render(wrap(<AccountsScreen />));
    await user.click(button("Statement matching & transfer pairing"));
    await user.click(button("Review statement matches"));
    expect(screen.getByRole("alert").textContent).toBe("Choose a statement account");

    await user.selectOptions(screen.getByLabelText("Statement account"), "note:bank");
    await user.type(screen.getByLabelText("Statement reference"), "March");
    const csv = screen.getByLabelText("Statement CSV");
    await user.click(csv);
    await user.paste(
      "Date,Description,Amount\n2026-03-02,Shop,-5.00\n2026-03-03,Shop,-7.00\n2026-03-02,Shop,-5.00",
    );
    expect(runtime.unsavedWork.list()).toContainEqual(
      expect.objectContaining({ title: "Statement matching", dirty: true }),
    );
    await user.click(button("Review statement matches"));
    await user.selectOptions(screen.getByLabelText("Match for statement line 2"), "note:a");
    await user.selectOptions(screen.getByLabelText("Match for statement line 3"), "note:b");
    await user.selectOptions(screen.getByLabelText("Match for statement line 4"), "note:a");
    await user.click(screen.getByRole("checkbox", { name: "I reviewed each selected statement match." }));
    await user.click(button("Mark selected transactions reviewed"));
    expect(screen.getByRole("alert").textContent).toBe(
      "Error: A transaction cannot match more than one statement line",
    );

    await user.selectOptions(screen.getByLabelText("Match for statement line 4"), "");
    await user.click(button("Mark selected transactions reviewed"));
    await screen.findByText("Reviewed transactions marked. No balances or amounts changed.");
    expect(screen.getByLabelText<HTMLTextAreaElement>("Statement CSV").value).toBe("");
    // The pressed button is gone with the review: the caret waits on the next review's step.
    await waitFor(() => expect(document.activeElement).toBe(button("Review statement matches")));
    await user.click(button("Saved statement review marks"));
    const marks = screen.getByRole("list", { name: "Saved statement review marks" });
    expect(
      within(marks)
        .getAllByRole("listitem")
        .map((li) => li.textContent),
    ).toEqual([
      "Expense 5.00 · March · 2026-03-10 · Matches reviewed version",
      "Expense 7.00 · March · 2026-03-10 · Matches reviewed version",
    ]);
  });

  it("pairs an expense and an income into one transfer that one undo reverses", async () => {
    const user = userEvent.setup();
    const { runtime, wrap } = await startAt();
    await seedAccount(runtime, "note:bank", "Bank");
    await seedAccount(runtime, "note:save", "Savings");
    await seedTransaction(runtime, "note:out", { date: "2026-03-02", amount: "50.00", account: "Bank" });
    await seedTransaction(runtime, "note:in", {
      entryType: "Income",
      date: "2026-03-02",
      amount: "50.00",
      account: "Savings",
    });
    render(wrap(<AccountsScreen />));
    await user.click(button("Statement matching & transfer pairing"));
    await user.click(button("Pair an existing transfer"));
    await user.click(button("Review transfer pairing"));
    expect(screen.getByRole("alert").textContent).toBe("Choose both transactions");
    await user.selectOptions(screen.getByLabelText("Outgoing transaction"), "note:out");
    await user.selectOptions(screen.getByLabelText("Incoming transaction"), "note:in");
    await user.click(button("Review transfer pairing"));
    expect(button("Pair reviewed transfer")).toHaveProperty("disabled", true);
    await user.click(screen.getByRole("checkbox", { name: "These two entries are the same transfer." }));
    await user.click(button("Pair reviewed transfer"));
    await screen.findByText("Paired transfer saved. Originals remain in Archive. Undo is available.");
    await waitFor(() => expect(document.activeElement).toBe(button("Review transfer pairing")));
    expect(screen.getByRole("listitem", { name: "Bank \u2192 Savings" }).textContent).toContain(
      "2026-03-02 \u00b7 50.00 sent \u00b7 50.00 received",
    );

    // The success line promises Undo: the operation's own toast carries it.
    expect(runtime.toasts.list().at(-1)?.undoTx).toBeTruthy();

    await runtime.dispatcher.undo();
    await screen.findByText("No transfers yet.");
    expect(runtime.store.get().state.recs.get("note:out")?.archived).toBeFalsy();
  });
});

describe("forecast screen", () => {
  it("clamps a horizon past a year to today + 365 days and draws the chart to it", async () => {
    const user = userEvent.setup();
    const { runtime, wrap } = await startAt();
    await seedAccount(runtime, "note:bank", "Bank", "EUR", "100.00");
    await seedTransaction(runtime, "note:late", { date: "2027-03-10", amount: "10.00", account: "Bank" });
    await seedPlan(runtime, "2026-12-01", {
      id: "note:plan",
      title: "Insurance",
      amount: "5.00",
      payee: "",
      frequency: "Yearly",
    });
    render(wrap(<ForecastScreen />));
    expect(screen.getByText("Forecast through 2026-06-08.")).toBeTruthy();
    const through = screen.getByLabelText("Through");
    await user.clear(through);
    await user.type(through, "2027-07-23");
    expect(screen.getByText("Forecast through 2027-03-10.")).toBeTruthy();
    const chart = screen.getByRole("img", { name: "Bank projected balance. Details in the table below." });
    expect(chart.getAttribute("viewBox")).toBe("0 0 600 160");
    const points = chart.querySelector("polyline")!.getAttribute("points")!.split(" ");
    expect(points.at(-1)).toMatch(/^600,/);
    // The plan stays in after the horizon changes (the screen re-reads the records each time).
    expect(screen.getByText(/85\.00.* projected/)).toBeTruthy();
  });

  it("asks for an account when there is none", async () => {
    render((await startAt()).wrap(<ForecastScreen />));
    expect(
      screen.getByText("Add an account and assign your recurring entries to it to see a forecast."),
    ).toBeTruthy();
  });
});
