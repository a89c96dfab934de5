// @vitest-environment jsdom
import { cleanup, render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useState } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { finance, stateOf, txn } from "../../money/test-support";
import type { VaultState } from "../../store/types";
import { startDraft, type EntryDraft } from "./entry-draft";
import { EntryForm, type EntryFormProps } from "./EntryForm";
import { entrySuggestions } from "./entry-suggestions";

// A whole form in jsdom is slow on a busy machine; the default 5 s is too tight.
vi.setConfig({ testTimeout: 30_000 });

afterEach(cleanup);

const ledger = stateOf([
  txn({ category: "Pets", payee: "Vet", tags: "Dog" }, { updated: "2026-02-01T00:00:00" }),
  finance({
    kind: "rule",
    payee: "Corner",
    match: "Contains",
    direction: "Expense",
    currency: "EUR",
    category: "Groceries",
    tags: "Food",
    enabled: true,
  }),
]) as unknown as VaultState;

type Extra = Partial<Omit<EntryFormProps, "draft" | "description" | "memo" | "onDraft">>;

function Harness({ start, extra }: { start: EntryDraft; extra: Extra }) {
  const [draft, setDraft] = useState(start);
  const [description, setDescription] = useState("");
  const [memo, setMemo] = useState("");
  return (
    <>
      <EntryForm
        draft={draft}
        description={description}
        memo={memo}
        onDraft={setDraft}
        onDescription={setDescription}
        onMemo={setMemo}
        suggestions={entrySuggestions(ledger)}
        onSave={() => undefined}
        onCancel={() => undefined}
        {...extra}
      />
      <output data-testid="draft">{JSON.stringify(draft)}</output>
    </>
  );
}

function renderForm(overrides: Partial<EntryDraft> = {}, extra: Extra = {}) {
  const start = { ...startDraft("Expense", "2026-10", "EUR", "2026-10-03"), ...overrides };
  render(<Harness start={start} extra={extra} />);
  const user = userEvent.setup({ delay: null });
  const current = (): EntryDraft => JSON.parse(screen.getByTestId("draft").textContent ?? "{}") as EntryDraft;
  return { user, current };
}

describe("entry form fields", () => {
  it.each([
    ["Expense", "Description", "e.g. Weekly shop", "Paid to", "Add expense"],
    ["Income", "Description", "e.g. October salary", "Received from", "Add income"],
  ] as const)("an %s form", (entryType, label, placeholder, payeeLabel, primary) => {
    renderForm({ entryType });
    const direction = screen.getByRole("group", { name: "Money direction" });
    expect(within(direction).getByRole("button", { pressed: true }).textContent).toBe(
      entryType === "Expense" ? "↗ Expense" : "↙ Income",
    );
    const amount = screen.getByRole("textbox", { name: "Amount" });
    expect(amount.getAttribute("placeholder")).toBe("0.00");
    expect(amount.getAttribute("maxlength")).toBe("12");
    expect(amount.getAttribute("inputmode")).toBe("decimal");
    expect(screen.getByRole("combobox", { name: "Entry currency" })).toBeTruthy();
    expect(screen.getByText(label, { selector: "label" })).toBeTruthy();
    expect(screen.getByRole("textbox", { name: "Description" }).getAttribute("placeholder")).toBe(
      placeholder,
    );
    expect(screen.getByRole("combobox", { name: "Category" }).getAttribute("placeholder")).toBe(
      "Choose or type a category",
    );
    expect(screen.getByText(payeeLabel, { exact: false, selector: "label" })).toBeTruthy();
    expect(screen.getByRole("combobox", { name: "Payee" })).toBeTruthy();
    expect(screen.getByRole("checkbox", { name: "Split across categories" })).toBeTruthy();
    expect(screen.getByRole("button", { name: primary })).toBeTruthy();
    expect(screen.getByRole("button", { name: "Save & add another" })).toBeTruthy();
    expect(screen.getByRole("button", { name: "Cancel" })).toBeTruthy();
  });

  it("a budget entry has no direction, splits, payee or account, and its own labels and hint", () => {
    renderForm({ entryType: "Budget" });
    expect(screen.queryByRole("group", { name: "Money direction" })).toBeNull();
    expect(screen.queryByRole("checkbox", { name: "Split across categories" })).toBeNull();
    expect(screen.queryByRole("combobox", { name: "Payee" })).toBeNull();
    expect(screen.queryByRole("combobox", { name: /Account/ })).toBeNull();
    expect(screen.getByText("Budget name", { selector: "label" })).toBeTruthy();
    expect(screen.getByRole("textbox", { name: "Description" }).getAttribute("placeholder")).toBe(
      "e.g. Monthly groceries",
    );
    expect(screen.getByRole("button", { name: "Save budget" })).toBeTruthy();
    expect(
      screen.getByText(
        "A limit for this category, month and currency. Existing budget entries for the same category add together.",
      ),
    ).toBeTruthy();
  });

  it.each([
    [{ editing: true }, ["Save transaction", "Discard changes"], "Save & add another"],
    [{ editing: true, saveLabel: "Record it" }, ["Record it", "Discard changes"], "Save & add another"],
    [{ busy: true }, ["Saving…", "Cancel"], null],
  ])("buttons for %j", (extra, names, absent) => {
    renderForm({}, extra);
    for (const name of names) expect(screen.getByRole("button", { name })).toBeTruthy();
    if (absent) expect(screen.queryByRole("button", { name: absent })).toBeNull();
  });

  it("while busy the buttons and fields are disabled unless edits are allowed", () => {
    renderForm({}, { busy: true });
    expect((screen.getByRole("button", { name: "Saving…" }) as HTMLButtonElement).disabled).toBe(true);
    expect((screen.getByRole("button", { name: "Cancel" }) as HTMLButtonElement).disabled).toBe(true);
    expect((screen.getByRole("button", { name: "Save & add another" }) as HTMLButtonElement).disabled).toBe(
      true,
    );
    expect((screen.getByRole("textbox", { name: "Amount" }) as HTMLInputElement).matches(":disabled")).toBe(
      true,
    );
    cleanup();
    renderForm({}, { busy: true, allowEditsWhileSaving: true, editing: true });
    expect((screen.getByRole("textbox", { name: "Amount" }) as HTMLInputElement).matches(":disabled")).toBe(
      false,
    );
    expect((screen.getByRole("button", { name: "Saving…" }) as HTMLButtonElement).disabled).toBe(true);
  });

  it("the direction switch and the suggested categories set the draft", async () => {
    const { user, current } = renderForm();
    await user.click(screen.getByRole("button", { name: "↙ Income" }));
    expect(current().entryType).toBe("Income");
    const shortcuts = within(screen.getByRole("group", { name: "Suggested categories" }));
    expect(shortcuts.getAllByRole("button").map((b) => b.textContent)).toEqual([
      "Salary",
      "Freelance",
      "Business",
      "Gifts",
      "Interest",
    ]);
    await user.click(shortcuts.getByRole("button", { name: "Gifts" }));
    expect(current().category).toBe("Gifts");
    expect(shortcuts.getByRole("button", { name: "Gifts" }).getAttribute("aria-pressed")).toBe("true");
  });

  it("Enter submits only after the required-field check passes", async () => {
    const onSave = vi.fn();
    const { user } = renderForm({}, { onSave });
    await user.type(screen.getByRole("textbox", { name: "Amount" }), "{Enter}");
    expect(onSave).not.toHaveBeenCalled();
    await user.type(screen.getByRole("textbox", { name: "Amount" }), "4.20");
    await user.type(screen.getByRole("combobox", { name: "Category" }), "Home{Enter}");
    expect(onSave).toHaveBeenCalledWith(false);
    await user.click(screen.getByRole("button", { name: "Save & add another" }));
    expect(onSave).toHaveBeenLastCalledWith(true);
  });

  it("offers the payee rule and the payee's last-used category", async () => {
    const { user, current } = renderForm({ tags: "Work" });
    await user.type(screen.getByRole("combobox", { name: "Payee" }), "Corner shop");
    await user.click(screen.getByRole("button", { name: "Apply payee rule: Groceries · Food" }));
    expect(current()).toMatchObject({ category: "Groceries", tags: "Work, Food" });
    await user.clear(screen.getByRole("combobox", { name: "Payee" }));
    await user.type(screen.getByRole("combobox", { name: "Payee" }), "vet");
    await user.click(screen.getByRole("button", { name: "Use Pets · last used for Vet" }));
    expect(current().category).toBe("Pets");
    expect(screen.queryByRole("button", { name: /last used for/ })).toBeNull();
  });

  it("the memo disclosure opens by itself when the memo has text", async () => {
    const { user } = renderForm();
    const details = screen.getByText("Memo", { selector: "summary" }).closest("details")!;
    expect(details.open).toBe(false);
    await user.click(screen.getByText("Memo", { selector: "summary" }));
    await user.type(screen.getByRole("textbox", { name: "Memo" }), "x");
    expect(details.open).toBe(true);
  });
});

describe("direction switch", () => {
  it("Expense to Income drops the expense's category and tags but keeps the rest", async () => {
    const { user, current } = renderForm({ amount: "8", category: "Groceries", tags: "food", payee: "Spar" });
    await user.click(screen.getByRole("button", { name: "↙ Income" }));
    expect(current()).toMatchObject({
      entryType: "Income",
      amount: "8",
      category: "",
      tags: "",
      payee: "Spar",
    });
    expect((screen.getByRole("combobox", { name: "Category" }) as HTMLInputElement).value).toBe("");
    // Pressing the current direction changes nothing.
    await user.type(screen.getByRole("combobox", { name: "Category" }), "Salary");
    await user.click(screen.getByRole("button", { name: "↙ Income" }));
    expect(current().category).toBe("Salary");
  });
});

describe("split editor", () => {
  it("checking it on 12,50 with no category shows two rows without Remove buttons; the 0.00 row still needs an amount", async () => {
    const { user, current } = renderForm({ amount: "12,50" });
    await user.click(screen.getByRole("checkbox", { name: "Split across categories" }));
    expect((screen.getByRole("combobox", { name: "Split category 1" }) as HTMLInputElement).value).toBe(
      "Split transaction",
    );
    expect((screen.getByRole("textbox", { name: "Split amount 1" }) as HTMLInputElement).value).toBe("12.50");
    expect((screen.getByRole("combobox", { name: "Split category 2" }) as HTMLInputElement).value).toBe(
      "Other",
    );
    expect((screen.getByRole("textbox", { name: "Split amount 2" }) as HTMLInputElement).value).toBe("0.00");
    expect(screen.getByText("Give every split an amount above zero.")).toBeTruthy();
    expect(screen.queryByRole("button", { name: /Remove split/ })).toBeNull();
    expect(screen.queryByRole("combobox", { name: "Category" })).toBeNull();
    expect(current().category).toBe("Split transaction");
  });

  it("shows Remove from three rows, disables the add button at twenty, and unchecking drops the splits", async () => {
    const { user, current } = renderForm({ amount: "1" });
    await user.click(screen.getByRole("checkbox", { name: "Split across categories" }));
    const add = screen.getByRole("button", { name: "Add category split" }) as HTMLButtonElement;
    await user.click(add);
    expect(screen.getAllByRole("button", { name: /Remove split \d+/ })).toHaveLength(3);
    for (let i = 3; i < 20; i++) await user.click(add);
    expect(screen.getAllByRole("textbox", { name: /Split amount/ })).toHaveLength(20);
    expect(add.disabled).toBe(true);
    await user.click(screen.getByRole("button", { name: "Remove split 20" }));
    expect(add.disabled).toBe(false);
    await user.click(screen.getByRole("checkbox", { name: "Split across categories" }));
    expect("splits" in current()).toBe(false);
  });

  it("typing a split amount with a comma keeps a point and updates the status", async () => {
    const { user } = renderForm({ amount: "12.00" });
    await user.click(screen.getByRole("checkbox", { name: "Split across categories" }));
    const second = screen.getByRole("textbox", { name: "Split amount 2" });
    await user.clear(second);
    expect(screen.getByText("Enter valid amounts")).toBeTruthy();
    await user.type(second, "12,5");
    expect((second as HTMLInputElement).value).toBe("12.5");
    expect(screen.getByText("Over-allocated by 12.50 EUR")).toBeTruthy();
  });
});

describe("tag editor", () => {
  it("shows chips with remove buttons and at most six suggestions that add a tag", async () => {
    const { user, current } = renderForm({ tags: "#Work, travel" });
    expect(screen.getByText("#Work")).toBeTruthy();
    await user.click(screen.getByRole("button", { name: "Remove tag travel" }));
    expect(current().tags).toBe("Work");
    const add = within(screen.getByRole("group", { name: "Add a tag" }));
    expect(add.getAllByRole("button").map((b) => b.textContent)).toEqual([
      "+ Dog",
      "+ Essential",
      "+ Recurring",
      "+ Personal",
      "+ Holiday",
      "+ Tax",
    ]);
    await user.click(add.getByRole("button", { name: "+ Dog" }));
    expect(current().tags).toBe("Work, Dog");
  });
});
