// @vitest-environment jsdom
import type { MoneyDetails } from "../../money/money-details";
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { readMoneyDetails } from "../../money/money-details";
import { DETAILS_PROPERTY, notePropertyText } from "../../notes/note-properties";
import { contentHash } from "../../store/records/content-hash";
import { testRuntime, type TestRuntime, runOp } from "../testing/test-runtime";
import { TransactionRoute } from "./TransactionPage";

const ID = "note:page-test";
const DETAILS: MoneyDetails = {
  entryType: "Expense",
  date: "2026-10-01",
  amount: "12.50",
  currency: "EUR",
  category: "Groceries",
  account: "",
  payee: "Corner shop",
  tags: "",
};

beforeEach(() => {
  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
});
// A whole form in jsdom is slow on a busy machine; the default 5 s is too tight.
vi.setConfig({ testTimeout: 30_000 });

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

const SPLIT = {
  ...DETAILS,
  category: "Split transaction",
  splits: JSON.stringify([
    { category: "Groceries", amount: "10.00" },
    { category: "Health", amount: "2.50" },
  ]),
};

async function openPage(details: MoneyDetails = DETAILS): Promise<TestRuntime> {
  const t = await testRuntime();
  await runOp(t.runtime, "product.record.create", {
    id: ID,
    title: "Weekly shop",
    body: "first memo",
    details,
  });
  t.saved.length = 0;
  render(t.wrap(<TransactionRoute id={ID} />));
  return t;
}

const stored = (t: TestRuntime) => t.runtime.store.get().state.recs.get(ID)!;
const field = (name: string) => screen.getByRole("textbox", { name }) as HTMLInputElement;
const settle = (t: TestRuntime) =>
  act(async () => {
    await vi.advanceTimersByTimeAsync(0);
    await t.runtime.backend.idle();
    await vi.advanceTimersByTimeAsync(0);
  });

/** Another window's edit, straight through the operation with the stored base values. */
async function editElsewhere(t: TestRuntime, change: { title?: string; body?: string }) {
  const rec = stored(t);
  const memo = t.runtime.store.get().state.bodies.get(ID) ?? "";
  await act(() =>
    runOp(t.runtime, "money.transaction.update", {
      id: ID,
      baseDetails: notePropertyText(rec, DETAILS_PROPERTY),
      baseTitle: rec.title ?? "",
      baseBody: contentHash(memo),
      details: DETAILS,
      title: change.title ?? rec.title ?? "",
      body: change.body ?? memo,
    }),
  );
}

describe("transaction page", () => {
  it("shows the stored values with the idle status", async () => {
    await openPage();
    expect(screen.getByText("EXPENSE")).toBeTruthy();
    expect(screen.getByRole("heading", { name: "Weekly shop" })).toBeTruthy();
    expect(screen.getByText("2026-10-01 · Groceries")).toBeTruthy();
    expect(screen.getByText(/^−.*12[.,]50/)).toBeTruthy();
    const region = screen.getByRole("region", { name: "Money details" });
    expect(region).toBeTruthy();
    // It saves by itself and says so; the way back is the pane's navigation bar.
    for (const name of [/^‹ Back/, "Save transaction", "Discard changes", "Save & add another"])
      expect(screen.queryByRole("button", { name })).toBeNull();
    expect(screen.getByRole("status").textContent).toBe("Changes save automatically on this device.");
  });

  it("a split transaction's header names every category it books to", async () => {
    await openPage(SPLIT);
    expect(screen.getByText("2026-10-01 · Groceries + Health")).toBeTruthy();
  });

  it("two edits 500 ms apart make one save 700 ms after the second", async () => {
    const t = await openPage();
    fireEvent.change(field("Amount"), { target: { value: "13" } });
    expect(screen.getByText("Unsaved changes")).toBeTruthy();
    await act(() => vi.advanceTimersByTimeAsync(500));
    fireEvent.change(field("Amount"), { target: { value: "13,75" } });
    await act(() => vi.advanceTimersByTimeAsync(699));
    expect(t.saved).toHaveLength(0);
    await act(() => vi.advanceTimersByTimeAsync(1));
    await settle(t);
    expect(t.saved).toHaveLength(1);
    expect(readMoneyDetails(stored(t)).amount).toBe("13.75");
    // The form takes the normalised amount once nothing was typed during the save.
    expect(field("Amount").value).toBe("13.75");
    expect(screen.getByText("Saved on this device")).toBeTruthy();
    await act(() => vi.advanceTimersByTimeAsync(5000));
    expect(t.saved).toHaveLength(1);
  });

  it("a clean page takes a change made elsewhere", async () => {
    const t = await openPage();
    await editElsewhere(t, { title: "Big shop", body: "other memo" });
    expect(field("Description").value).toBe("Big shop");
    expect((screen.getByRole("textbox", { name: "Memo" }) as HTMLTextAreaElement).value).toBe("other memo");
  });

  it("a dirty page keeps its draft; its save is refused and Discard detail changes reloads", async () => {
    const t = await openPage();
    fireEvent.change(field("Description"), { target: { value: "My draft" } });
    await editElsewhere(t, { body: "changed in the other window" });
    expect(field("Description").value).toBe("My draft");
    await act(() => vi.advanceTimersByTimeAsync(700));
    await settle(t);
    expect(screen.getByRole("alert").textContent).toBe(
      "This transaction changed in another window. Your draft is still here.",
    );
    expect(screen.getByText("Unsaved changes")).toBeTruthy();
    expect(field("Description").value).toBe("My draft");
    fireEvent.click(screen.getByRole("button", { name: "Discard detail changes" }));
    expect(field("Description").value).toBe("Weekly shop");
    expect(screen.queryByRole("alert")).toBeNull();
    expect(screen.getByRole("status").textContent).toBe("Changes save automatically on this device.");
  });

  it("an invalid draft is not saved and says why", async () => {
    const t = await openPage();
    fireEvent.change(field("Amount"), { target: { value: "12,5x" } });
    await act(() => vi.advanceTimersByTimeAsync(700));
    await settle(t);
    expect(screen.getByRole("alert").textContent).toBe(
      "Enter a positive amount with up to two decimal places. Your draft is still here.",
    );
    expect(t.saved).toHaveLength(0);
  });

  it("Enter in a field saves at once, without waiting for the timer", async () => {
    const t = await openPage();
    fireEvent.change(field("Description"), { target: { value: "Weekly shop, market" } });
    expect(screen.getByRole("status").textContent).toBe("Unsaved changes");
    fireEvent.keyDown(field("Description"), { key: "Enter" });
    await settle(t);
    expect(t.saved).toHaveLength(1);
    expect(screen.getByRole("status").textContent).toBe("Saved on this device");
  });
});
