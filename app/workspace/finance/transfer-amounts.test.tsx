// @vitest-environment jsdom
import { cleanup, render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import { AccountsScreen } from "./AccountsScreen";
import { seedAccount } from "../testing/finance-fixtures";
import { testRuntime } from "../testing/test-runtime";
import { followSentAmount } from "./finance-drafts";
import type { AccountRow } from "../../money/accounts";
import type { TransferData } from "../../money/finance-records";

afterEach(cleanup);
vi.setConfig({ testTimeout: 30_000 });

async function openTransfer() {
  const user = userEvent.setup();
  const { runtime, wrap } = await testRuntime(undefined, { day: "2026-03-10" });
  await seedAccount(runtime, "note:bank", "Bank");
  await seedAccount(runtime, "note:cash", "Cash");
  await seedAccount(runtime, "note:card", "Card", "USD");
  render(wrap(<AccountsScreen />));
  await user.click(screen.getByRole("button", { name: "Transfer" }));
  const editor = screen.getByRole("region", { name: "Financial review" });
  const field = (name: string) => within(editor).getByRole("textbox", { name }) as HTMLInputElement;
  return { user, editor, sent: field("Amount sent"), received: field("Amount received") };
}

describe("transfer amounts", () => {
  it("between two accounts of one currency, the received amount follows the sent one as it is typed", async () => {
    const { user, editor, sent, received } = await openTransfer();
    sent.focus();
    await user.keyboard("25.5");
    expect(received.value).toBe("25.5");
    await user.keyboard("0");
    expect(received.value).toBe("25.50");
    await user.click(within(editor).getByRole("button", { name: "Save" }));
    const list = await screen.findByRole("list", { name: "Transfer list" });
    expect(within(list).getByText("2026-03-10 · 25.50 sent · 25.50 received")).toBeTruthy();
  });

  it("stops following once the received amount is typed, and the unequal pair is refused", async () => {
    const { user, editor, sent, received } = await openTransfer();
    sent.focus();
    await user.keyboard("10");
    await user.tab();
    expect(document.activeElement).toBe(received);
    await user.keyboard("{Backspace}{Backspace}9");
    sent.focus();
    await user.keyboard(".00");
    expect([sent.value, received.value]).toEqual(["10.00", "9"]);
    await user.click(within(editor).getByRole("button", { name: "Save" }));
    expect((await screen.findByRole("alert")).textContent).toBe(
      "Same-currency transfers must have equal amounts",
    );
  });

  it("leaves the received amount alone between currencies", async () => {
    const { user, editor, sent, received } = await openTransfer();
    await user.selectOptions(within(editor).getByRole("combobox", { name: "To account" }), "note:card");
    sent.focus();
    await user.keyboard("100.00");
    expect(received.value).toBe("");
  });
});

describe("followSentAmount", () => {
  const account = (id: string, currency: "EUR" | "USD") =>
    ({
      record: { id },
      data: { kind: "account", name: id, currency, date: "2026-01-01", opening: "0.00" },
    }) as unknown as AccountRow;
  const accounts = [account("a", "EUR"), account("b", "EUR"), account("c", "USD")];
  const draft = (over: Partial<TransferData>): TransferData => ({
    kind: "transfer",
    from: "a",
    to: "b",
    date: "2026-03-10",
    sent: "",
    received: "",
    memo: "",
    ...over,
  });
  it.each([
    [
      "picking a same-currency account fills an empty received amount",
      { to: "c", sent: "5" },
      { to: "b" },
      "5",
    ],
    ["a received amount typed apart is kept", { sent: "5", received: "4" }, { sent: "6" }, "4"],
    ["typing the received amount itself is kept", { sent: "5", received: "5" }, { received: "7" }, "7"],
    ["a missing account follows nothing", { to: "", sent: "5" }, { sent: "6" }, ""],
  ])("%s", (_name, before, change, received) => {
    const prev = draft(before);
    expect(followSentAmount(prev, { ...prev, ...change }, accounts).received).toBe(received);
  });
});
