import { useEffect } from "react";
import { moneyViewOf } from "../../money/record-class";
import { FinanceNav } from "../money-page/FinanceNav";
import { MoneyPage } from "../money-page/MoneyPage";
import { useToday, useVaultState } from "../state/runtime-context";
import { useWorkspaceServices } from "../state/workspace-services";
import { moneyRoute, parseRoute, withView, type ViewKey } from "./money-routes";
import { recordBySlug } from "./record-router";
import { RecordRoute, type RecordScreens } from "./RecordRoute";

/**
 * The money routes in one window until the workspace host's panes exist: the rail's
 * quick entry and finance navigation, and the money page or a record.
 */
export function MoneyRoutes({ hash, screens }: { hash: string; screens?: RecordScreens }) {
  const services = useWorkspaceServices();
  const vault = useVaultState();
  const today = useToday();
  const route = parseRoute(hash);

  const replaceWith = route.kind === "replace" ? route.to : "";
  useEffect(() => {
    if (replaceWith) window.location.replace(replaceWith);
  }, [replaceWith]);

  let current: ViewKey | null = null;
  if (route.kind === "money") current = route.view;
  else if (route.kind === "record") {
    const record = recordBySlug(vault.recs, route.slug);
    current = record ? moneyViewOf(record) : null;
  }
  const path = hash.split("?")[0] ?? "";

  return (
    <div className="mp-shell">
      <FinanceNav
        current={current}
        errorKey={path}
        onView={(view) => services.navigate(moneyRoute(view))}
        onEntry={(entryType) =>
          services.openComposer({ entryType, month: today.slice(0, 7), currency: "EUR" })
        }
      />
      <div className="mp-scroll">
        {route.kind === "money" ? (
          <MoneyPage
            key={route.folderId ?? "all"}
            folderId={route.folderId}
            routeView={route.view}
            onViewChange={(view) => services.navigate(withView(hash, view))}
          />
        ) : route.kind === "record" ? (
          <RecordRoute key={route.slug} slug={route.slug} {...(screens ? { screens } : {})} />
        ) : null}
      </div>
    </div>
  );
}
