// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { txn } from "../../money/test-support";
import { seedVault } from "../../store/records/seed";
import type { VaultContent } from "../../store/types";
import { RuntimeProvider } from "../state/runtime-context";
import { createWorkspaceRuntime } from "../state/runtime";
import { createViewMemory } from "../state/view-memory";
import { WorkspaceServicesProvider, type WorkspaceServices } from "../state/workspace-services";
import type { ViewKey } from "../routing/money-routes";
import { MoneyPage, type MoneyPageProps } from "./MoneyPage";

const ISO = "2024-05-10T12:00:00";

async function mount(
  options: {
    view?: ViewKey;
    services?: Partial<WorkspaceServices>;
    chooser?: MoneyPageProps["chooser"];
    memory?: ReturnType<typeof createViewMemory>;
  } = {},
) {
  const base = seedVault();
  const rent = txn(
    { category: "Home", amount: "700.00", tags: "Fixed" },
    { id: `note:${crypto.randomUUID()}`, title: "Rent" },
  );
  const travelBudget = txn(
    { entryType: "Budget", category: "Travel", amount: "200.00" },
    { id: `note:${crypto.randomUUID()}`, title: "Travel budget" },
  );
  const content: VaultContent = { ...base, recs: [...base.recs, rent, travelBudget] };
  const runtime = createWorkspaceRuntime({
    vault: {
      content,
      save: async () => undefined,
      access: {
        enabled: () => false,
        run: <T,>(task: () => Promise<T>) => task(),
        load: async () => undefined,
        changed: () => undefined,
      },
    } as never,
    clock: { now: Date.parse(`${ISO}Z`), iso: ISO, today: ISO.slice(0, 10) },
    navigate: () => undefined,
  });
  await runtime.start();
  const services: WorkspaceServices = {
    openComposer: vi.fn(async () => undefined),
    flush: vi.fn(async () => undefined),
    navigate: vi.fn(),
    ...options.services,
  };
  const onViewChange = vi.fn();
  const memory = options.memory ?? createViewMemory();
  const ui = (view: ViewKey) => (
    <RuntimeProvider runtime={runtime}>
      <WorkspaceServicesProvider services={services}>
        <MoneyPage
          routeView={view}
          onViewChange={onViewChange}
          memory={memory}
          {...(options.chooser ? { chooser: options.chooser } : {})}
        />
      </WorkspaceServicesProvider>
    </RuntimeProvider>
  );
  const view = render(ui(options.view ?? "expenses"));
  return {
    services,
    onViewChange,
    rent,
    rerender: (v: ViewKey) => view.rerender(ui(v)),
    unmount: () => view.unmount(),
  };
}

afterEach(cleanup);

describe("money page actions", () => {
  it("starts an entry in the page's month, currency and entry type; a composer refusal shows as an alert", async () => {
    const refuse = vi.fn(async () => {
      throw new Error("Finish the open entry first.");
    });
    const { services } = await mount({ services: { openComposer: refuse } });
    fireEvent.change(screen.getByRole("combobox", { name: "Currency" }), { target: { value: "GBP" } });
    fireEvent.click(screen.getAllByRole("button", { name: "+ Add income" })[0]!);
    expect(services.openComposer).toHaveBeenCalledWith({
      entryType: "Income",
      month: "2024-05",
      currency: "GBP",
    });
    expect((await screen.findByRole("alert")).textContent).toBe("Finish the open entry first.");
  });

  it("opens a row only after the workspace flush, at the record's route", async () => {
    const { services, rent } = await mount();
    fireEvent.click(screen.getByRole("button", { name: /^Open Rent/ }));
    await vi.waitFor(() => expect(services.navigate).toHaveBeenCalledWith(`#/notes/${rent.slug}`));
    expect(services.flush).toHaveBeenCalledBefore(services.navigate as never);
  });

  it("a failed flush keeps the page and shows the failure", async () => {
    const { services } = await mount({
      services: { flush: vi.fn(async () => Promise.reject(new Error("The memo could not be saved."))) },
    });
    fireEvent.click(screen.getByRole("button", { name: /^Open Rent/ }));
    expect((await screen.findByRole("alert")).textContent).toBe("Error: The memo could not be saved.");
    expect(services.navigate).not.toHaveBeenCalled();
  });

  it("a tag chip sets the tag filter; a view chosen from outside clears it", async () => {
    const { rerender } = await mount();
    fireEvent.click(screen.getByRole("button", { name: "#Fixed" }));
    expect((screen.getByRole("combobox", { name: "Tag filter" }) as HTMLSelectElement).value).toBe("fixed");
    expect(screen.getByText("1 expense matching your filters")).toBeTruthy();
    act(() => rerender("income"));
    act(() => rerender("expenses"));
    expect((screen.getByRole("combobox", { name: "Tag filter" }) as HTMLSelectElement).value).toBe("");
  });

  it("closing the import panel puts the caret back on its Import statement toggle", async () => {
    await mount();
    const toggle = screen.getByRole("button", { name: "Import statement" });
    fireEvent.click(toggle);
    const close = await screen.findByRole("button", { name: "Close import" }, { timeout: 10_000 });
    close.focus();
    fireEvent.click(close);
    await vi.waitFor(() => expect(screen.queryByRole("button", { name: "Close import" })).toBeNull());
    expect(document.activeElement).toBe(toggle);
  });

  it("the import's status line goes when the person moves to another view", async () => {
    const { rerender } = await mount();
    fireEvent.click(screen.getByRole("button", { name: "Import statement" }));
    fireEvent.click(await screen.findByRole("button", { name: "Close import" }, { timeout: 10_000 }));
    expect((await screen.findByText("CSV review closed.")).getAttribute("role")).toBe("status");
    act(() => rerender("income"));
    expect(screen.queryByText("CSV review closed.")).toBeNull();
  });

  it("filters set after a tile's switch are remembered for that view (overview → Expenses → record → Back)", async () => {
    const memory = createViewMemory();
    const first = await mount({ view: "overview", memory });
    fireEvent.click(screen.getByRole("button", { name: "View expenses ↗" }));
    fireEvent.change(screen.getByRole("combobox", { name: "Tag filter" }), { target: { value: "fixed" } });
    first.unmount();
    await mount({ view: "expenses", memory });
    expect((screen.getByRole("combobox", { name: "Tag filter" }) as HTMLSelectElement).value).toBe("fixed");
  });

  it("an envelope's View expenses filters on a category the Category select can show and clear", async () => {
    await mount({ view: "budgets" });
    const envelope = screen.getByRole("heading", { name: "Travel" }).closest("li")!;
    fireEvent.click(within(envelope).getByRole("button", { name: "View expenses" }));
    const select = screen.getByRole("combobox", { name: "Category filter" }) as HTMLSelectElement;
    expect(select.value).toBe("travel");
    expect(select.selectedOptions[0]!.textContent).toBe("Travel");
    fireEvent.change(select, { target: { value: "" } });
    expect(select.value).toBe("");
    expect(screen.getByRole("button", { name: /^Open Rent/ })).toBeTruthy();
  });

  it("a tile switches view and tells the route", async () => {
    const { onViewChange } = await mount({ view: "overview" });
    fireEvent.click(screen.getByRole("button", { name: "View expenses ↗" }));
    expect(onViewChange).toHaveBeenCalledWith("expenses");
    expect(screen.getByRole("heading", { name: "Expenses" })).toBeTruthy();
  });
});

describe("the chooser of an empty pane", () => {
  it("offers the eleven views, starts on the overview and keeps the route out of it", async () => {
    const { onViewChange, rerender } = await mount({ view: "budgets", chooser: { onOpen: vi.fn() } });
    const select = screen.getByRole("combobox", { name: "Money view" }) as HTMLSelectElement;
    expect([...select.options].map((o) => [o.value, o.textContent])).toEqual([
      ["overview", "Overview"],
      ["expenses", "Expenses"],
      ["income", "Income"],
      ["budgets", "Budgets"],
      ["recurring", "Recurring"],
      ["accounts", "Accounts"],
      ["register", "Register"],
      ["forecast", "Forecast"],
      ["reports", "Reports"],
      ["rules", "Rules"],
      ["deleted", "Deleted"],
    ]);
    expect(select.value).toBe("overview");
    fireEvent.change(select, { target: { value: "income" } });
    expect(screen.getByRole("heading", { name: "Money coming in" })).toBeTruthy();
    act(() => rerender("expenses"));
    expect(select.value).toBe("income");
    expect(onViewChange).not.toHaveBeenCalled();
  });

  it("opens a row through the pane's callback after the flush, never through the route", async () => {
    const onOpen = vi.fn();
    const { services, rent } = await mount({ chooser: { onOpen } });
    fireEvent.change(screen.getByRole("combobox", { name: "Money view" }), { target: { value: "expenses" } });
    fireEvent.click(screen.getByRole("button", { name: /^Open Rent/ }));
    await vi.waitFor(() => expect(onOpen).toHaveBeenCalledWith(rent));
    expect(services.flush).toHaveBeenCalledBefore(onOpen);
    expect(services.navigate).not.toHaveBeenCalled();
  });

  it("starts no entry of its own: an empty pane stays empty until the person chooses", async () => {
    const { services, rerender } = await mount({ chooser: { onOpen: vi.fn() } });
    act(() => rerender("overview"));
    expect(services.openComposer).not.toHaveBeenCalled();
  });
});
