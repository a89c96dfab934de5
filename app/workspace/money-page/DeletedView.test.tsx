// @vitest-environment jsdom
import { cleanup, render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import { initialPageState } from "../state/page-state";
import { seedAccount, seedTransaction } from "../testing/finance-fixtures";
import { runOp, testRuntime } from "../testing/test-runtime";
import { DeletedView } from "./DeletedView";
import type { PageApi } from "./page-api";

afterEach(cleanup);
vi.setConfig({ testTimeout: 30_000 });

async function deletedView() {
  const user = userEvent.setup();
  const { runtime, wrap } = await testRuntime(undefined, { day: "2026-03-10" });
  await seedAccount(runtime, "note:bank", "Bank");
  await seedAccount(runtime, "note:cash", "Cash");
  await seedTransaction(runtime, "note:shop", { date: "2026-03-02", amount: "12.00", account: "Bank" });
  await runOp(runtime, "money.finance.save", {
    id: "note:move",
    base: null,
    data: {
      kind: "transfer",
      from: "note:bank",
      to: "note:cash",
      date: "2026-03-03",
      sent: "20.00",
      received: "20.00",
      memo: "",
    },
  });
  await runOp(runtime, "money.entry.delete", { id: "note:shop" });
  await runOp(runtime, "money.entry.delete", { id: "note:move" });
  const api = { folderId: null, today: "2026-03-10", state: initialPageState("deleted", "2026-03") };
  render(wrap(<DeletedView api={api as PageApi} />));
  const list = () => screen.getByRole("list", { name: "Deleted entries" });
  const recs = () => runtime.store.get().state.recs;
  return { user, list, recs };
}

describe("the Deleted view", () => {
  it("lists a deleted transfer with both its accounts", async () => {
    const { list } = await deletedView();
    const transfer = within(list()).getByRole("listitem", { name: "Account transfer" });
    expect(transfer.textContent).toContain("Transfer · 2026-03-03 · Bank → Cash");
  });

  it("asks before deleting permanently; Cancel keeps the entry and gives the caret back", async () => {
    const { user, list, recs } = await deletedView();
    const purge = within(list()).getByRole("button", { name: "Delete Expense 12.00 permanently" });
    await user.click(purge);
    const dialog = screen.getByRole("dialog", { name: "Delete permanently?" });
    expect(dialog.textContent).toContain("This cannot be undone.");
    const cancel = within(dialog).getByRole("button", { name: "Cancel" });
    await vi.waitFor(() => expect(document.activeElement).toBe(cancel));
    await user.keyboard("{Escape}");
    expect(screen.queryByRole("dialog")).toBeNull();
    await vi.waitFor(() => expect(document.activeElement).toBe(purge));
    expect(recs().has("note:shop")).toBe(true);
  });

  it("confirmed, removes the entry from the vault and leaves the others", async () => {
    const { user, list, recs } = await deletedView();
    await user.click(within(list()).getByRole("button", { name: "Delete Expense 12.00 permanently" }));
    const dialog = screen.getByRole("dialog", { name: "Delete permanently?" });
    await user.click(within(dialog).getByRole("button", { name: "Delete permanently" }));
    await vi.waitFor(() => expect(recs().has("note:shop")).toBe(false));
    expect(within(list()).queryByRole("listitem", { name: "Expense 12.00" })).toBeNull();
    expect(within(list()).getByRole("listitem", { name: "Account transfer" })).toBeTruthy();
  });
});
