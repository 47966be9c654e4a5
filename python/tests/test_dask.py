"""A partitioned Dask column formatted on a LocalCluster of two worker processes (loopback
only): the same result as one process."""

import numpy as np
import pandas as pd
import pytest

import maskfmt

dd = pytest.importorskip("dask.dataframe")
distributed = pytest.importorskip("distributed")


@pytest.fixture(scope="module")
def client():
    cluster = distributed.LocalCluster(
        n_workers=2,
        threads_per_worker=1,
        processes=True,
        host="127.0.0.1",
        dashboard_address=None,
        worker_dashboard_address=None,
        silence_logs=50,
        death_timeout=60,
    )
    c = distributed.Client(cluster, timeout=60)
    yield c
    c.close(timeout=30)
    cluster.close(timeout=30)


def test_map_partitions_on_two_workers_matches_one_process(client):
    rng = np.random.default_rng(25)
    values = np.round(rng.uniform(-1e7, 1e7, 4000), 3)
    values[::97] = np.nan
    frame = pd.DataFrame({"amount": values}, index=np.arange(4000) * 3)
    ddf = dd.from_pandas(frame, npartitions=8)
    mask, de = maskfmt.Mask("# ##0.00 $$"), maskfmt.Locale("de-CH")

    # Masks and locales travel by pickle to the worker processes.
    lazy = ddf["amount"].map_partitions(maskfmt.format, mask, de, meta=("amount", "object"))
    got = client.compute(lazy).result(timeout=120)
    expected = maskfmt.format(frame["amount"], mask, de)
    pd.testing.assert_series_equal(got.sort_index(), expected)

    # The package's own dispatch on a Dask Series gives the same.
    again = client.compute(maskfmt.format(ddf["amount"], "# ##0.00 $$", "de-CH")).result(timeout=120)
    pd.testing.assert_series_equal(again.sort_index(), expected)

    # The work ran in the workers, not here.
    pids = client.run(lambda: __import__("os").getpid())
    assert len(set(pids.values())) == 2
