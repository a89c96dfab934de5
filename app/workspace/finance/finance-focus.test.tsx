// @vitest-environment jsdom
import { cleanup, render, screen, waitFor, within } from "@testing-library/react";
import userEvent, { type UserEvent } from "@testing-library/user-event";
import type { ReactNode } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { FinanceData } from "../../money/finance-records";
import type { WorkspaceRuntime } from "../state/runtime";
import { seedAccount, seedPlan } from "../testing/finance-fixtures";
import { testRuntime } from "../testing/test-runtime";
import { AccountsScreen } from "./AccountsScreen";
import { RulesScreen } from "./RulesScreen";
import { RecurringScreen } from "./RecurringScreen";

afterEach(cleanup);
vi.setConfig({ testTimeout: 30_000 });

const saveFinance = (runtime: WorkspaceRuntime, id: string, data: FinanceData) =>
  runtime.dispatcher.dispatch("money.finance.save", { id, base: null, data });

/** Two accounts with one transfer between them, one USD rate, one rule and one monthly plan. */
async function seed(runtime: WorkspaceRuntime) {
  await seedAccount(runtime, "note:bank", "Bank");
  await seedAccount(runtime, "note:save", "Savings");
  const transfer = { from: "note:bank", to: "note:save", sent: "10.00", received: "10.00", memo: "" };
  await saveFinance(runtime, "note:move", { kind: "transfer", date: "2026-03-01", ...transfer });
  await saveFinance(runtime, "note:rate", {
    kind: "rate",
    from: "GBP",
    to: "EUR",
    rate: "1.17",
    date: "2026-03-01",
  });
  await saveFinance(runtime, "note:rule", {
    kind: "rule",
    payee: "Corner shop",
    match: "Exact",
    direction: "Expense",
    currency: "EUR",
    category: "Groceries",
    tags: "",
    enabled: true,
  });
  await seedPlan(runtime, "2026-03-20");
}

const button = (name: string, within_: HTMLElement = document.body) =>
  within(within_).getByRole("button", { name });
const card = (name: string, text?: RegExp) => {
  const cards = screen.getAllByRole("listitem", { name });
  return text ? cards.find((li) => text.test(li.textContent ?? ""))! : cards[0]!;
};
const heading = (name: string) => screen.getByRole("heading", { name });

interface FocusCase {
  name: string;
  screen: ReactNode;
  steps: (user: UserEvent) => Promise<void>;
  focused: () => HTMLElement;
}

const cancel = (user: UserEvent) => user.click(button("Cancel"));
const escape = (user: UserEvent) => user.keyboard("{Escape}");
const confirmRemove = async (user: UserEvent, name: string) => {
  await user.click(button(name));
  await user.click(await screen.findByRole("button", { name: "Remove entry" }));
};

const cases: FocusCase[] = [
  {
    name: "accounts: Cancel returns to + Account",
    screen: <AccountsScreen />,
    steps: async (user) => {
      await user.click(button("+ Account"));
      await cancel(user);
    },
    focused: () => button("+ Account"),
  },
  {
    name: "accounts: Escape returns to Transfer",
    screen: <AccountsScreen />,
    steps: async (user) => {
      await user.click(button("Transfer"));
      await escape(user);
    },
    focused: () => button("Transfer"),
  },
  {
    name: "accounts: saving an edited transfer returns to its Edit",
    screen: <AccountsScreen />,
    steps: async (user) => {
      await user.click(button("Edit", card("Bank \u2192 Savings")));
      await user.type(screen.getByLabelText("Memo"), "Rent pot");
      await user.click(button("Save"));
    },
    focused: () => button("Edit", card("Bank \u2192 Savings")),
  },
  {
    name: "accounts: a new transfer takes focus to its own Edit",
    screen: <AccountsScreen />,
    steps: async (user) => {
      await user.click(button("Transfer"));
      // One currency: the received amount follows.
      await user.type(screen.getByLabelText("Amount sent"), "5.00");
      await user.click(button("Save"));
    },
    focused: () => button("Edit", card("Bank \u2192 Savings", /5\.00 sent/)),
  },
  {
    name: "accounts: a removed transfer leaves focus on the Transfers heading",
    screen: <AccountsScreen />,
    steps: (user) => confirmRemove(user, "Remove transfer"),
    focused: () => heading("Transfers"),
  },
  {
    name: "accounts: a new exchange rate takes focus to its Edit rate",
    screen: <AccountsScreen />,
    steps: async (user) => {
      await user.click(button("+ Exchange rate"));
      await user.type(screen.getByLabelText("1 USD equals this many EUR"), "0.92");
      await user.click(button("Save"));
    },
    focused: () => {
      const rate = screen.getByText(/^1 USD = 0\.92 EUR/).closest("li")!;
      return button("Edit rate", rate as HTMLElement);
    },
  },
  {
    name: "rules: Escape returns to + Category rule",
    screen: <RulesScreen />,
    steps: async (user) => {
      await user.click(button("+ Category rule"));
      await escape(user);
    },
    focused: () => button("+ Category rule"),
  },
  {
    name: "rules: Cancel returns to the rule's Edit rule",
    screen: <RulesScreen />,
    steps: async (user) => {
      await user.click(button("Edit rule", card("Corner shop")));
      await cancel(user);
    },
    focused: () => button("Edit rule", card("Corner shop")),
  },
  {
    name: "rules: a new rule takes focus to its own Edit rule",
    screen: <RulesScreen />,
    steps: async (user) => {
      await user.click(button("+ Category rule"));
      await user.type(screen.getByLabelText("Payee"), "Bakery");
      await user.type(screen.getByLabelText("Suggest category"), "Food");
      await user.click(button("Save"));
    },
    focused: () => button("Edit rule", card("Bakery")),
  },
  {
    name: "rules: a removed rule leaves focus on the screen's heading",
    screen: <RulesScreen />,
    steps: (user) => confirmRemove(user, "Remove rule"),
    focused: () => heading("Payee category rules"),
  },
  {
    name: "recurring: Discard changes returns to + Recurring entry",
    screen: <RecurringScreen />,
    steps: async (user) => {
      await user.click(button("+ Recurring entry"));
      await user.click(button("Discard changes"));
    },
    focused: () => button("+ Recurring entry"),
  },
  {
    name: "recurring: Escape returns to the plan's Edit",
    screen: <RecurringScreen />,
    steps: async (user) => {
      await user.click(button("Edit", card("Rent")));
      await escape(user);
    },
    focused: () => button("Edit", card("Rent")),
  },
  {
    name: "recurring: saving an edited plan returns to its Edit",
    screen: <RecurringScreen />,
    steps: async (user) => {
      await user.click(button("Edit", card("Rent")));
      await user.selectOptions(screen.getByLabelText("Repeats"), "Weekly");
      await user.click(button("Save recurring entry"));
    },
    focused: () => button("Edit", card("Rent")),
  },
  {
    name: "recurring: a new plan takes focus to its own Edit",
    screen: <RecurringScreen />,
    steps: async (user) => {
      await user.click(button("+ Recurring entry"));
      await user.type(screen.getByLabelText("Amount"), "9.99");
      await user.type(screen.getByLabelText("Category"), "Music");
      await user.click(button("Save recurring entry"));
    },
    focused: () => button("Edit", card("Music")),
  },
];

describe("focus after a finance editor closes", () => {
  it.each(cases)("$name", async ({ screen: ui, steps, focused }) => {
    const user = userEvent.setup();
    const { runtime, wrap } = await testRuntime(undefined, { day: "2026-03-10" });
    await seed(runtime);
    render(wrap(ui));
    await steps(user);
    await waitFor(() => expect(document.activeElement).toBe(focused()));
  });
});
