// @vitest-environment jsdom
import { act, cleanup, render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import { accountRows, financeRowsOf } from "../../money/accounts";
import { readMoneyDetails } from "../../money/money-details";
import { FINANCE_PROPERTY, notePropertyText } from "../../notes/note-properties";
import { transactionRows } from "../../money/transactions";
import { seedAccount } from "../testing/finance-fixtures";
import { testRuntime, type TestRuntime } from "../testing/test-runtime";
import { Composer } from "./Composer";

// A whole form in jsdom is slow on a busy machine; the default 5 s is too tight.
vi.setConfig({ testTimeout: 30_000 });

afterEach(cleanup);

let ids = 0;
async function openComposer(entryType: "Expense" | "Income" | "Budget" = "Expense") {
  const t = await testRuntime();
  const onClose = vi.fn();
  render(
    t.wrap(
      <Composer
        start={{ entryType, month: "2026-10", currency: "EUR" }}
        onClose={onClose}
        newId={() => `note:test-${++ids}`}
      />,
    ),
  );
  const user = userEvent.setup({ delay: null });
  return { t, onClose, user };
}

/** Replaces a field's text in one input event, as a paste does. */
async function fill(user: ReturnType<typeof userEvent.setup>, element: HTMLElement, text: string) {
  await user.clear(element);
  element.focus();
  await user.paste(text);
}

const rowsOf = (t: TestRuntime) => transactionRows(t.runtime.store.get().state);
const field = (name: string) => screen.getByRole("textbox", { name }) as HTMLInputElement;
const combo = (name: string) => screen.getByRole("combobox", { name }) as HTMLInputElement;

describe("composer", () => {
  it("opens with its heading, the caret in the amount field and its guard registered", async () => {
    const { t } = await openComposer("Budget");
    expect(screen.getByRole("complementary", { name: "New transaction sidebar" })).toBeTruthy();
    expect(screen.getByRole("heading", { name: "Set a budget" })).toBeTruthy();
    expect(screen.getByText("New transaction")).toBeTruthy();
    expect(document.activeElement).toBe(field("Amount"));
    expect(t.runtime.unsavedWork.list().map((e) => [e.title, e.dirty])).toEqual([
      ["New money transaction", false],
    ]);
  });

  it("stores an expense with two splits and tags, then closes", async () => {
    const { t, onClose, user } = await openComposer();
    await user.type(field("Amount"), "30,00");
    await fill(user, field("Description"), "Market   run");
    await user.click(screen.getByRole("checkbox", { name: "Split across categories" }));
    await fill(user, combo("Split category 1"), "Groceries");
    await fill(user, field("Split amount 1"), "20");
    await fill(user, field("Split amount 2"), "10");
    await fill(user, field("Tags"), "#Work, work, home");
    await user.click(screen.getByRole("button", { name: "Add expense" }));
    await waitFor(() => expect(onClose).toHaveBeenCalled());
    const [row] = rowsOf(t);
    expect(row!.record.title).toBe("Market run");
    expect(row!.record.id).toMatch(/^note:test-/);
    expect({ ...readMoneyDetails(row!.record) }).toEqual({
      entryType: "Expense",
      date: "2026-10-03",
      amount: "30.00",
      currency: "EUR",
      category: "Split transaction",
      account: "",
      payee: "",
      tags: "Work, home",
      splits: JSON.stringify([
        { category: "Groceries", amount: "20" },
        { category: "Other", amount: "10" },
      ]),
    });
    expect(t.saved).toHaveLength(1);
  });

  it("Save & add another keeps date, category and tags in a clean draft; closing it then saves nothing", async () => {
    const { t, onClose, user } = await openComposer();
    await user.type(field("Amount"), "4.50");
    await user.clear(screen.getByLabelText("Date"));
    await user.type(screen.getByLabelText("Date"), "2026-10-01");
    await user.click(screen.getByRole("button", { name: "Groceries" }));
    await user.type(field("Tags"), "work");
    await fill(user, combo("Payee"), "Corner shop");
    await user.click(screen.getByRole("button", { name: "Save & add another" }));
    await screen.findByText("Expense added.");
    expect(rowsOf(t)).toHaveLength(1);
    expect(field("Amount").value).toBe("");
    expect(combo("Payee").value).toBe("");
    expect((screen.getByLabelText("Date") as HTMLInputElement).value).toBe("2026-10-01");
    expect(combo("Category").value).toBe("Groceries");
    expect(field("Tags").value).toBe("work");
    // The caret moves in an effect after the next draft is drawn, not with the toast.
    await waitFor(() => expect(document.activeElement).toBe(field("Amount")));
    expect(t.runtime.unsavedWork.list()[0]!.dirty).toBe(false);
    await user.click(screen.getByRole("button", { name: "Close transaction sidebar" }));
    expect(onClose).toHaveBeenCalledTimes(1);
    expect(rowsOf(t)).toHaveLength(1);
  });

  it("closing with only a memo tries to save and keeps the composer open with the amount message", async () => {
    const { onClose, user } = await openComposer();
    await user.click(screen.getByText("Memo", { selector: "summary" }));
    await fill(user, field("Memo"), "lunch receipt");
    await user.keyboard("{Escape}");
    expect((await screen.findByRole("alert")).textContent).toBe(
      "Enter a positive amount with up to two decimal places. Your draft is still here.",
    );
    expect(onClose).not.toHaveBeenCalled();
    expect(field("Memo").value).toBe("lunch receipt");
  });

  it("shows a save error beside the field it names and clears it once that input changes", async () => {
    const { user } = await openComposer();
    await user.type(field("Amount"), "5");
    await user.click(screen.getByRole("checkbox", { name: "Split across categories" }));
    await fill(user, field("Split amount 2"), "1");
    await user.click(screen.getByRole("button", { name: "Add expense" }));
    const alert = await screen.findByRole("alert");
    expect(alert.textContent).toBe(
      "Split amounts must equal the transaction amount exactly. Your draft is still here.",
    );
    // After the split editor and before the tags, not under the buttons.
    const splits = screen.getByRole("checkbox", { name: "Split across categories" });
    const follows = (a: Node, b: Node) =>
      (a.compareDocumentPosition(b) & Node.DOCUMENT_POSITION_FOLLOWING) !== 0;
    expect(follows(field("Split amount 2"), alert)).toBe(true);
    expect(follows(alert, field("Tags"))).toBe(true);
    expect(follows(splits, alert)).toBe(true);
    await user.type(field("Split amount 1"), "0");
    expect(screen.queryByRole("alert")).toBeNull();
  });

  it("an amount error marks the amount field invalid", async () => {
    const { user } = await openComposer();
    await user.type(field("Amount"), "1.234");
    await fill(user, combo("Category"), "Home");
    await user.click(screen.getByRole("button", { name: "Add expense" }));
    await screen.findByRole("alert");
    expect(field("Amount").getAttribute("aria-invalid")).toBe("true");
    expect(field("Description").getAttribute("aria-invalid")).toBeNull();
  });

  it("a refused write keeps the draft and says so", async () => {
    const { t, onClose, user } = await openComposer();
    await user.type(field("Amount"), "9");
    await user.type(combo("Category"), "Home");
    t.failNextSave("Vault is locked");
    await user.click(screen.getByRole("button", { name: "Add expense" }));
    expect((await screen.findByRole("alert")).textContent).toBe("Vault is locked. Your draft is still here.");
    expect(field("Amount").value).toBe("9");
    expect(onClose).not.toHaveBeenCalled();
    expect(rowsOf(t)).toHaveLength(0);
  });

  it("Cancel discards without saving; the guard's save stores a dirty draft", async () => {
    const first = await openComposer();
    await first.user.type(field("Amount"), "2");
    await first.user.click(screen.getByRole("button", { name: "Cancel" }));
    expect(first.onClose).toHaveBeenCalled();
    expect(rowsOf(first.t)).toHaveLength(0);
    cleanup();

    const second = await openComposer("Income");
    await second.user.type(field("Amount"), "100");
    await second.user.click(screen.getByRole("button", { name: "Salary" }));
    expect(second.t.runtime.unsavedWork.list()[0]!.dirty).toBe(true);
    await act(() => second.t.runtime.unsavedWork.saveAll());
    expect(rowsOf(second.t).map((r) => [r.record.title, r.details.entryType])).toEqual([
      ["Salary", "Income"],
    ]);
    expect(second.onClose).toHaveBeenCalled();
  });

  it("a second save while one runs is refused with Wait for the current save", async () => {
    const { t, user } = await openComposer();
    await user.type(field("Amount"), "3");
    await user.type(combo("Category"), "Home");
    const guard = t.runtime.unsavedWork;
    let second: Promise<string> | undefined;
    await act(async () => {
      const first = guard.saveAll();
      second = guard.saveAll().then(
        () => "saved",
        (error: Error) => error.message,
      );
      await first;
    });
    expect(await second).toBe("Wait for the current save");
    expect(rowsOf(t)).toHaveLength(1);
  });
});

describe("the account field", () => {
  it("suggests the open accounts, and a new name offers to create that account", async () => {
    const { t, user } = await openComposer();
    await seedAccount(t.runtime, "note:bank", "Bank");
    await seedAccount(t.runtime, "note:old", "Old card");
    const old = t.runtime.store.get().state.recs.get("note:old")!;
    await t.runtime.dispatcher.dispatch("money.account.close", {
      id: "note:old",
      base: notePropertyText(old, FINANCE_PROPERTY)!,
      closed: true,
    });
    const account = screen.getByRole("combobox", { name: /^Account/ }) as HTMLInputElement;
    const options = () => [...account.list!.options].map((o) => o.value);
    await waitFor(() => expect(options()).toEqual(["Bank"]));

    await fill(user, account, "bank");
    expect(screen.queryByRole("button", { name: /^Create account/ })).toBeNull();
    await fill(user, account, "Old card");
    expect(screen.queryByRole("button", { name: /^Create account/ })).toBeNull();
    await fill(user, account, " Joint ");
    await user.click(screen.getByRole("button", { name: "Create account Joint" }));
    await waitFor(() => expect(screen.queryByRole("button", { name: /^Create account/ })).toBeNull());
    const joint = accountRows(financeRowsOf(t.runtime.store.get().state)).find(
      (a) => a.data.name === "Joint",
    );
    expect(joint?.data).toMatchObject({ currency: "EUR", opening: "0.00" });
    expect(options()).toContain("Joint");
  });
});
