// @vitest-environment jsdom
import type { MoneyDetails } from "../../money/money-details";
import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { createRef, useState } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { DETAILS_PROPERTY, notePropertyText } from "../../notes/note-properties";
import { contentHash } from "../../store/records/content-hash";
import { useVaultState } from "../state/runtime-context";
import { testRuntime, type TestRuntime, runOp } from "../testing/test-runtime";
import { DetailsSidebar, type DetailsSidebarHandle } from "./DetailsSidebar";

// A whole form in jsdom is slow on a busy machine; the default 5 s is too tight.
vi.setConfig({ testTimeout: 30_000 });

afterEach(cleanup);

const ID = "note:details";
const DETAILS: MoneyDetails = {
  entryType: "Income",
  date: "2026-10-01",
  amount: "1200.00",
  currency: "EUR",
  category: "Salary",
  account: "",
  payee: "Acme",
  tags: "Work, Jan",
};

function Harness({ handle }: { handle: React.RefObject<DetailsSidebarHandle | null> }) {
  const [expanded, setExpanded] = useState(false);
  const record = useVaultState().recs.get(ID)!;
  return (
    <>
      <button type="button">Opener</button>
      <DetailsSidebar ref={handle} record={record} expanded={expanded} onExpandedChange={setExpanded} />
    </>
  );
}

async function setup(): Promise<{ t: TestRuntime; handle: React.RefObject<DetailsSidebarHandle | null> }> {
  const t = await testRuntime();
  await runOp(t.runtime, "product.record.create", {
    id: ID,
    title: "October salary",
    body: "first memo",
    details: DETAILS,
  });
  const rec = t.runtime.store.get().state.recs.get(ID)!;
  await runOp(t.runtime, "money.transaction.update", {
    id: ID,
    baseDetails: notePropertyText(rec, DETAILS_PROPERTY),
    baseTitle: rec.title ?? "",
    baseBody: contentHash("first memo"),
    details: DETAILS,
    title: rec.title ?? "",
    body: "second memo",
  });
  const handle = createRef<DetailsSidebarHandle>();
  render(t.wrap(<Harness handle={handle} />));
  return { t, handle };
}

describe("details sidebar", () => {
  it("shows the summary of the stored transaction", async () => {
    const { handle } = await setup();
    expect(screen.queryByRole("complementary")).toBeNull();
    act(() => handle.current!.reveal("summary"));
    const aside = screen.getByRole("complementary", { name: "Transaction details for October salary" });
    expect(aside.id).toBe("note-details-sidebar");
    expect(within(aside).getByText("MONEY COMING IN")).toBeTruthy();
    const terms = [...aside.querySelectorAll("dt")].map((d) => [
      d.textContent,
      d.nextElementSibling?.textContent,
    ]);
    expect(terms).toEqual([
      ["Date", "2026-10-01"],
      ["Category", "Salary"],
      ["Received from", "Acme"],
      ["Currency", "EUR"],
      ["Created", "2026-10-03 10:00"],
      ["Updated", "2026-10-03 10:00"],
    ]);
    expect(within(aside).getByText("#Jan")).toBeTruthy();
    expect(
      within(aside).getByText("Use “Attach receipt” in the transaction menu to add a file."),
    ).toBeTruthy();
    expect(document.activeElement).toBe(
      within(aside).getByRole("button", { name: "Summary", pressed: true }),
    );
  });

  it("a split transaction's summary names every category", async () => {
    const t = await testRuntime();
    await runOp(t.runtime, "product.record.create", {
      id: ID,
      title: "Market",
      body: "",
      details: {
        ...DETAILS,
        entryType: "Expense",
        category: "Split transaction",
        splits: JSON.stringify([
          { category: "Groceries", amount: "1000.00" },
          { category: "Health", amount: "200.00" },
        ]),
      },
    });
    const handle = createRef<DetailsSidebarHandle>();
    render(t.wrap(<Harness handle={handle} />));
    act(() => handle.current!.reveal("summary"));
    const category = screen.getByText("Category").nextElementSibling;
    expect(category?.textContent).toBe("Groceries + Health");
  });

  it("reveal(history) shows activity and earlier memos; Escape closes and returns the focus", async () => {
    const { handle } = await setup();
    const opener = screen.getByRole("button", { name: "Opener" });
    opener.focus();
    act(() => handle.current!.reveal("history"));
    const aside = screen.getByRole("complementary");
    const history = within(aside).getByRole("button", { name: "History" });
    expect(history.getAttribute("aria-pressed")).toBe("true");
    expect(document.activeElement).toBe(history);
    expect(within(aside).getByRole("button", { name: /^Activity · / })).toBeTruthy();
    const memos = within(aside).getByRole("region", { name: "Previous memos" });
    expect(within(memos).getByText("first memo").tagName).toBe("PRE");
    expect(handle.current!.getOpen()).toBe(true);
    fireEvent.keyDown(history, { key: "Escape" });
    expect(handle.current!.getOpen()).toBe(false);
    expect(document.activeElement).toBe(opener);
  });
});
